/*
 * Turns player commands into compact JSON arrays and back. One table gives each kind its name and
 * the order of its arguments, and both directions walk the same row, so what ToJson writes
 * FromJson reads back in the same order. Writing trusts the command; reading checks the name, the
 * length and then each value, and stops at the first mismatch with a message.
 */
#include "run/Command.h"

#include <array>
#include <cmath>
#include <limits>

namespace td {
namespace {

using Kind = Command::Kind;
using nlohmann::json;

// What follows the name in the array, in order.
enum class Arg { Tower, Platform, Node, Choice, Value, Point };

// args does not own its elements; they live as long as the row because the table is static and its
// rows are built in place.
struct Shape {
    Kind kind;
    std::string_view name;
    std::initializer_list<Arg> args;
};

// The order within args is the order in the stored array, so changing a row changes how existing
// arrays are read. Every Kind needs a row, because ToJson uses the row it finds without a null
// test.
const std::array<Shape, 12>& Shapes() {
    static const std::array<Shape, 12> shapes{{
        {Kind::Build, "build", {Arg::Tower, Arg::Platform, Arg::Node}},
        {Kind::BuildAt, "buildAt", {Arg::Tower, Arg::Point}},
        {Kind::Upgrade, "upgrade", {Arg::Tower, Arg::Choice}},
        {Kind::Sell, "sell", {Arg::Tower}},
        {Kind::TargetMode, "targetMode", {Arg::Tower, Arg::Choice}},
        {Kind::TargetDirection, "targetDirection", {Arg::Tower, Arg::Value}},
        {Kind::Ability, "ability", {Arg::Choice, Arg::Point}},
        {Kind::Perk, "perk", {Arg::Choice}},
        {Kind::Spawn, "spawn", {}},
        {Kind::Pause, "pause", {}},
        {Kind::Resume, "resume", {}},
        {Kind::Speed, "speed", {Arg::Value}},
    }};
    return shapes;
}

const Shape* ShapeOf(Kind kind) {
    for (const Shape& s : Shapes())
        if (s.kind == kind) return &s;
    return nullptr;
}

// Gives the field an integer argument is stored in, so reading and writing share one mapping.
// Value and Point yield null and must be handled before calling this.
int* IntOf(Command& c, Arg arg) {
    switch (arg) {
        case Arg::Tower:
            return &c.tower;
        case Arg::Platform:
            return &c.platform;
        case Arg::Node:
            return &c.node;
        case Arg::Choice:
            return &c.choice;
        default:
            return nullptr;
    }
}

// A number written as 3.0 is refused, since JSON holds it as floating point. 3000000000 is refused
// too, as it does not fit an int; out is then left untouched.
bool ReadInt(const json& value, int& out) {
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(number);
    return true;
}

// Whole numbers are accepted here, so 2 reads as 2.0. The range is tested before the cast, because
// converting a double beyond float's range is undefined.
bool ReadFloat(const json& value, float& out) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(number);
    return true;
}

}  // namespace

std::string_view Command::KindName(Kind kind) {
    const Shape* shape = ShapeOf(kind);
    return shape ? shape->name : "?";
}

json Command::ToJson() const {
    json out = json::array({std::string(KindName(kind))});
    // IntOf needs a Command it may change, and this method is const.
    Command copy = *this;
    for (Arg arg : ShapeOf(kind)->args) {
        if (arg == Arg::Value) {
            out.push_back(value);
        } else if (arg == Arg::Point) {
            out.push_back(point.x);
            out.push_back(point.y);
            out.push_back(point.z);
        } else {
            out.push_back(*IntOf(copy, arg));
        }
    }
    return out;
}

std::optional<Command> Command::FromJson(const json& json, std::string* error) {
    auto fail = [error](std::string text) -> std::optional<Command> {
        if (error) *error = std::move(text);
        return std::nullopt;
    };
    if (!json.is_array() || json.empty() || !json[0].is_string())
        return fail("a command must be an array starting with its name");
    const std::string name = json[0].get<std::string>();
    const Shape* shape = nullptr;
    for (const Shape& s : Shapes())
        if (s.name == name) shape = &s;
    if (!shape) return fail("unknown command '" + name + "'");

    // Counts the name as well: buildAt expects 1 + 1 + 3 = 5 elements, and the message then speaks
    // of 4 values.
    std::size_t expected = 1;
    for (Arg arg : shape->args) expected += arg == Arg::Point ? 3 : 1;
    if (json.size() != expected)
        return fail("command '" + name + "' takes " + std::to_string(expected - 1) + " values, not " +
                    std::to_string(json.size() - 1));

    // Fields the kind does not use keep their defaults.
    Command c;
    c.kind = shape->kind;
    std::size_t at = 1;
    for (Arg arg : shape->args) {
        bool ok = true;
        if (arg == Arg::Value) {
            ok = ReadFloat(json[at++], c.value);
        } else if (arg == Arg::Point) {
            // Stops at the first bad axis, so at - 1 still points to the offending element when
            // the error is built; position 0 is the name.
            for (int axis = 0; axis < 3 && ok; ++axis) ok = ReadFloat(json[at++], c.point[axis]);
        } else {
            ok = ReadInt(json[at++], *IntOf(c, arg));
        }
        if (!ok)
            return fail("command '" + name + "' has a value of the wrong kind at position " +
                        std::to_string(at - 1));
    }
    return c;
}

}  // namespace td
