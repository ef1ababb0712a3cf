/*
 * Checks that perks and the perk currency get painted pictures, following the chain from PerkIcons
 * to the screen. A typical case asks PerkIcons for an icon name, looks that name up in
 * TextureLibrary and compares the pixels with what IconPainter paints for the same look and size.
 * One case compares the painter's output with itself to show that the looks differ. The last loads
 * a level and starts the chain at the sprite names the perk screen and the HUD hold.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/data/Resources.h"
#include "engine/render/IconPainter.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "interface/InterfaceFixture.h"
#include "interface/PerkIcons.h"
#include "interface/UIHUD.h"
#include "interface/UIPerkScreen.h"
#include "perks/PerkDB.h"
#include "perks/PerkManager.h"

namespace td::testing_interface {
namespace {

using engine::TextureLibrary;

class PerkIconsTest : public InterfaceTest {
  protected:
    // The comparison adds 0 or 1 to the count, so a pixel counts only when its fourth component,
    // alpha, is above one half.
    static int OpaquePixels(const engine::TextureData& image) {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) count += image.GetPixel(x, y).w > 0.5f;
        return count;
    }
};

// Used below as the bound of a loop that casts 0 to count - 1 to _PerkType, which needs the enum's
// values to run from zero without gaps.
constexpr int kPerkTypes = engine::EnumNames<_PerkType>::count;

TEST_F(PerkIconsTest, EveryShippedPerkGetsThePictureOfItsKind) {
    const std::vector<Perk>& perks = PerkDB::GetList();
    ASSERT_FALSE(perks.empty());
    std::map<int, std::vector<std::uint8_t>> pictureOfKind;
    for (const Perk& perk : perks) {
        SCOPED_TRACE(perk.name);
        const std::string name = PerkIcons::IconFor(perk, 48);
        ASSERT_FALSE(name.empty());
        const TextureLibrary::Entry* entry = TextureLibrary::Find(name);
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->image.width, 48);
        // More than 1152 of the 2304 pixels must be opaque.
        EXPECT_GT(OpaquePixels(entry->image), 48 * 48 / 2) << "a plate with a symbol, not a blank";
        // Holds only while no shipped perk names art registered with other pixels, since such a
        // picture would be kept.
        EXPECT_EQ(entry->image.pixels, engine::IconPainter::Symbol(PerkIcons::LookFor(perk.type), 48).pixels);
        // emplace leaves an existing key alone, so the first perk of a kind supplies its picture;
        // later ones have just been compared with the same symbol.
        pictureOfKind.emplace(static_cast<int>(perk.type), entry->image.pixels);
    }
    // Guards the pairwise check below, which would pass without comparing anything if there were
    // fewer than two kinds.
    EXPECT_GE(pictureOfKind.size(), 10u) << "the shipped perks span many kinds";
    for (auto a = pictureOfKind.begin(); a != pictureOfKind.end(); ++a)
        for (auto b = std::next(a); b != pictureOfKind.end(); ++b)
            EXPECT_NE(a->second, b->second) << "kinds " << a->first << " and " << b->first << " look alike";
}

TEST_F(PerkIconsTest, EveryKindAndTheCurrencyLookDifferent) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int t = 0; t < kPerkTypes; ++t)
        pictures.push_back(
            engine::IconPainter::Symbol(PerkIcons::LookFor(static_cast<_PerkType>(t)), 32).pixels);
    // The currency goes in last, at index kPerkTypes, so a lower index in a failure message is the
    // number of a perk kind.
    pictures.push_back(engine::IconPainter::Symbol(PerkIcons::RscLook(), 32).pixels);
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << "looks " << a << " and " << b;
}

// A perk's own icon name wins; the kind's symbol goes under it only where nothing else was.
TEST_F(PerkIconsTest, NamedIconsKeepTheirNameAndAnyPictureAlreadyThere) {
    // Registered before IconFor runs, and painted from an unrelated name so that it can be told
    // from a kind's symbol.
    TextureLibrary::Register("my_art", engine::IconPainter::Named("something else", 16));
    // A copy, not a reference, so the comparison below still has the first pixels if the entry
    // were painted over.
    const auto art = TextureLibrary::Find("my_art")->image.pixels;
    struct Case {
        const char* icon;
        _PerkType type;
        const char* expectedName;
        bool kindPicture;
    };
    // Nothing here registers frost_perk, so it ends up with ModifyEffect's symbol; my_art is
    // already there and keeps its pixels instead of taking GainLife's.
    const Case cases[] = {
        {"", _PerkType::ModifyTower, "perk_ModifyTower", true},
        {"", _PerkType::AbilityRscRegen, "perk_AbilityRscRegen", true},
        {"frost_perk", _PerkType::ModifyEffect, "frost_perk", true},
        {"my_art", _PerkType::GainLife, "my_art", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedName);
        Perk perk;
        perk.icon = c.icon;
        perk.type = c.type;
        // Must come before the lookup below, as this call is what puts a picture under a name that
        // has none.
        EXPECT_EQ(PerkIcons::IconFor(perk, 16), c.expectedName);
        const auto& pixels = TextureLibrary::Find(c.expectedName)->image.pixels;
        if (c.kindPicture)
            EXPECT_EQ(pixels, engine::IconPainter::Symbol(PerkIcons::LookFor(c.type), 16).pixels);
        else
            EXPECT_EQ(pixels, art);
    }
}

TEST_F(PerkIconsTest, TheCurrencyIconIsTheDatabasesNamePaintedOnce) {
    PerkDB::SetRscIcon("");
    EXPECT_EQ(PerkIcons::RscIcon(), "") << "nothing to name: the prefab's picture stays";
    PerkDB::SetRscIcon("coin");
    EXPECT_EQ(PerkIcons::RscIcon(16), "coin");
    EXPECT_EQ(TextureLibrary::Find("coin")->image.pixels,
              engine::IconPainter::Symbol(PerkIcons::RscLook(), 16).pixels);
}

// In a shipped level the perk screen's items and the HUD's perk currency show those pictures
// instead of the plain white of an unnamed sprite.
TEST_F(PerkIconsTest, TheLevelsPerkScreenAndHudShowThem) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Demo_Linear")) << engine::SceneManager::LastError();
    Frames(2);
    UIPerkScreen* screen = UIPerkScreen::instance.get();
    ASSERT_NE(screen, nullptr);
    int shown = 0;
    for (const UIPerkItem& item : screen->itemList) {
        const Perk* perk = PerkManager::GetPerkFromList(item.linkedPerkIdx);
        // Skipped items are not lost silently: the count after the loop fails if a perk went
        // without a checked item.
        if (!perk || !item.imgMain.get()) continue;
        SCOPED_TRACE(perk->name);
        EXPECT_EQ(item.imgMain->sprite, PerkIcons::IconName(*perk));
        const TextureLibrary::Entry* entry = TextureLibrary::Find(item.imgMain->sprite);
        ASSERT_NE(entry, nullptr);
        // The level chose the size, so the expected symbol is painted at the width of the entry
        // found.
        EXPECT_EQ(entry->image.pixels,
                  engine::IconPainter::Symbol(PerkIcons::LookFor(perk->type), entry->image.width).pixels);
        ++shown;
    }
    EXPECT_EQ(shown, static_cast<int>(PerkManager::GetPerkList().size()));

    ASSERT_NE(UIHUD::instance.get(), nullptr);
    const engine::Image* currency = UIHUD::instance->perkRscItem.imgMain.get();
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->sprite, PerkDB::GetRscIcon());
    const TextureLibrary::Entry* entry = TextureLibrary::Find(currency->sprite);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->image.pixels,
              engine::IconPainter::Symbol(PerkIcons::RscLook(), entry->image.width).pixels);
}

}  // namespace
}  // namespace td::testing_interface
