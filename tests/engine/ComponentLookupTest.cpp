/*
 * Checks that component lookups match by exact type, by base class and by interface, both on one
 * object and across the whole World. Three objects are filled with a small family of shapes, an
 * unrelated component and some UI widgets, and a table then pairs each lookup with the component
 * it must return. When several components match, the one added first wins, so the order of the
 * AddComponent calls is part of the expected results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace td::engine {
namespace {

// A base with two kinds below it, one of them open to further kinds.
class Shape : public ComponentT<Shape> {
  public:
    static void Fields(FieldList<Shape>&) {}
};
class Circle final : public ComponentT<Circle, Shape> {};
// Left open so that Square can derive from it, which puts Square two levels below Shape and tests
// a lookup through an intermediate base.
class Polygon : public ComponentT<Polygon, Shape> {};
class Square final : public ComponentT<Square, Polygon> {};
class Plain final : public ComponentT<Plain> {
  public:
    static void Fields(FieldList<Plain>&) {}
};

class ComponentLookupTest : public test::ProcessTest {
  protected:
    // Converts each result to the common base pointer, so that lookups of different types fit in
    // one table. T may also be const.
    template <class T>
    static const Component* Found(const GameObject* object) {
        return object->GetComponent<T>();
    }
};

// Lookups by exact, base and interface type, asked in an order where a type that is not a Shape
// is seen first and again later: what is remembered about one type never answers for another.
TEST_F(ComponentLookupTest, ExactBaseAndInterfaceLookupsFindTheFirstMatch) {
    GameObject* plain = World::CreateGameObject("plain");
    plain->AddComponent<Plain>();
    GameObject* mixed = World::CreateGameObject("mixed");
    // Plain comes first, so a Shape lookup has to pass over it; Square comes before Circle, so
    // Square is the first Shape.
    Plain* mixedPlain = mixed->AddComponent<Plain>();
    Square* square = mixed->AddComponent<Square>();
    Circle* circle = mixed->AddComponent<Circle>();
    GameObject* widget = World::CreateGameObject("widget");
    widget->AddComponent<RectTransform>();
    Image* image = widget->AddComponent<Image>();
    Button* button = widget->AddComponent<Button>();

    struct Case {
        const char* asked;
        const Component* expected;
        const Component* got;
    };
    // The lookups run while this list is being built, and a braced list is evaluated from left to
    // right. The order of the rows is therefore the order of the lookups, and moving a row changes
    // what is tested.
    const std::vector<Case> cases = {
        {"Shape on plain", nullptr, Found<Shape>(plain)},
        {"Shape on mixed", square, Found<Shape>(mixed)},
        {"Shape on plain again", nullptr, Found<Shape>(plain)},
        {"Shape on mixed again", square, Found<Shape>(mixed)},
        {"Polygon on mixed", square, Found<Polygon>(mixed)},
        {"Circle on mixed", circle, Found<Circle>(mixed)},
        {"Square on mixed", square, Found<Square>(mixed)},
        {"Plain on mixed", mixedPlain, Found<Plain>(mixed)},
        {"Circle on plain", nullptr, Found<Circle>(plain)},
        {"Graphic on widget", image, Found<Graphic>(widget)},
        {"Selectable on widget", button, Found<Selectable>(widget)},
        {"Graphic on widget again", image, Found<Graphic>(widget)},
        {"const Button on widget", button, Found<const Button>(widget)},
        {"Text on widget", nullptr, Found<Text>(widget)},
        {"Graphic on mixed", nullptr, Found<Graphic>(mixed)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.asked;

    auto* handler = widget->GetComponent<PointerHandler>();
    // The cast gives the address of the PointerHandler part of the button, which need not be the
    // address of the button itself.
    EXPECT_EQ(handler, static_cast<PointerHandler*>(widget->GetComponent<Button>()));
    EXPECT_EQ(mixed->GetComponents<Shape>().size(), 2u);
    EXPECT_EQ(World::FindObjectsOfType<Polygon>().size(), 1u);
    // Square and Circle again; the count holds only while no other shapes are in the World.
    EXPECT_EQ(World::FindObjectsOfType<Shape>().size(), 2u);
}

}  // namespace
}  // namespace td::engine
