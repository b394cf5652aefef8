// The scale, the stone and the coloured pieces through the real triggers, taps and HUD buttons of a
// small level: pan timings however often the scale is used, the stone laid on a pan, the match of
// colours (and shapes) that offers the release, navigation held off during a ride, the raised block,
// the floating tile, and level data that is missing or wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mechanics/weights/DragableObject.h"
#include "mechanics/weights/ObjectChecker.h"
#include "mechanics/weights/ObjectGrabber.h"
#include "mechanics/weights/ScaleWeight.h"
#include "mechanics/weights/StoneGrab.h"
#include "platform/ui/UI.h"
#include "player/PlayerController.h"
#include "tests/BlocksFixture.h"
#include "ui/GameplayUI.h"

namespace stepstone::test {
namespace {

class CarriedPiecesTest : public BlocksTest {
  protected:
    CarriedPiecesTest() { sounds->sounds.push_back(SoundGroup("Carry", {"scale", "pickuprock", "rockup"})); }

    // By path from a top object; inactive objects (hidden buttons, hints) are found too.
    SceneObject& Find(const std::string& path) const {
        const std::size_t cut = path.find('/');
        SceneObject* top = game.world.Find(path.substr(0, cut));
        SceneObject* object = top && cut != std::string::npos ? top->FindChild(path.substr(cut + 1)) : top;
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    Button& HudButton(const char* name) const {
        return *Find("GameplayHUD/GameplayPanel/ContextButtons/" + std::string(name)).GetComponent<Button>();
    }
    bool Shown(const char* name) const { return HudButton(name).CanPress(); }
    bool Press(const char* name) { return HudButton(name).Press(); }

    // Frames until the pan stands still again, counting those in which it moved.
    int MovingFrames(const SceneObject& pan, int limit = 240) {
        int moving = 0;
        for (int i = 0; i < limit; ++i) {
            const float before = pan.Position().y;
            Frames(1);
            if (pan.Position().y != before)
                ++moving;
            else if (moving > 0)
                break;
        }
        return moving;
    }
};

// With the default duration, each ride takes 60 frames of 1/60 s and each return 30, ride after ride;
// the pan needs its stone only once.
TEST_F(CarriedPiecesTest, EveryRideTakesOneSecondAndEveryReturnHalfOfItHoweverOftenTheScaleIsUsed) {
    ASSERT_TRUE(Load("ScaleLevel.json"));
    SceneObject& pan = Find("ScaleLevel/Level/Pan A");
    SceneObject& partner = Find("ScaleLevel/Level/Pan B");
    WalkTo({1, 0.5f, 1});
    ASSERT_TRUE(Press("GrabStoneButton"));
    for (int ride = 1; ride <= 3; ++ride) {
        SCOPED_TRACE(ride);
        Down({0, 0.5f, 2});
        Up({0, 0.5f, 2});
        int waited = 0;
        while (pan.Position().y == 0.5f && waited++ < 240) Frames(1);
        EXPECT_NEAR(MovingFrames(pan) + 1, 60, 1) << "the ride up";
        EXPECT_FLOAT_EQ(pan.Position().y, 2.5f);
        EXPECT_FLOAT_EQ(partner.Position().y, 0.5f) << "the partner sinks as far";
        WalkTo({0, 2.5f, 3}, 0);
        waited = 0;
        while (pan.Position().y == 2.5f && waited++ < 240) Frames(1);
        EXPECT_NEAR(MovingFrames(pan) + 1, 30, 1) << "the return";
        EXPECT_FLOAT_EQ(pan.Position().y, 0.5f);
        EXPECT_FLOAT_EQ(partner.Position().y, 2.5f);
        Seconds(ScaleWeight::ResetDelay + 0.1f);
        EXPECT_FALSE(pan.GetComponent<ScaleWeight>()->istriggered) << "ready again";
        Agent().Warp({0, 0.5f, 1});
        Frames(2);
    }
    EXPECT_EQ(Played("scale"), 6) << "one sound per movement";
}

// Carried onto the pan, the stone is laid there at once (scale (2, 5, 2), child of the pan) and the pan
// sets off with the character; without it the pan shows its hint and stays.
TEST_F(CarriedPiecesTest, AStoneCarriedOntoThePanIsLaidThereAndThePanStartsAtOnce) {
    ASSERT_TRUE(Load("ScaleLevel.json"));
    SceneObject& pan = Find("ScaleLevel/Level/Pan A");
    SceneObject& stone = Find("ScaleLevel/Level/Stone");
    ScaleWeight& weight = *pan.GetComponent<ScaleWeight>();

    WalkTo({0, 0.5f, 2});
    EXPECT_TRUE(Find("ScaleLevel/Hint").ActiveSelf()) << "a pan without its stone gives its hint";
    EXPECT_FLOAT_EQ(pan.Position().y, 0.5f) << "and does not move";
    WalkTo({1, 0.5f, 1});
    EXPECT_FALSE(Find("ScaleLevel/Hint").ActiveSelf()) << "the hint goes when the character leaves";
    ASSERT_TRUE(Shown("GrabStoneButton"));
    ASSERT_TRUE(Press("GrabStoneButton"));
    Frames(1);
    EXPECT_FALSE(Shown("GrabStoneButton"));
    EXPECT_TRUE(player->GetComponent<PlayerController>()->isHoldingObject);
    EXPECT_EQ(Played("pickuprock"), 1);

    Down({0, 0.5f, 2});
    Up({0, 0.5f, 2});
    int frames = 0;
    while (!weight.hasStone && frames++ < 240) Frames(1);
    ASSERT_TRUE(weight.hasStone);
    EXPECT_EQ(stone.Parent(), &pan);
    EXPECT_TRUE(VecNear(stone.localScale, {2, 5, 2}, 1e-6f));
    EXPECT_TRUE(stone.GetComponent<StoneGrab>()->isReleased);
    EXPECT_FALSE(player->GetComponent<PlayerController>()->isHoldingObject);
    EXPECT_TRUE(weight.istriggered);
    const float at = pan.Position().y;
    Frames(1);
    EXPECT_GT(pan.Position().y, at) << "the pan sets off with the character at once";
    EXPECT_EQ(Played("rockup"), 1);

    Seconds(1.5f);
    const SceneObject& loose = Find("ScaleLevel/Level/Loose Stone");
    EXPECT_EQ(loose.Parent(), &Find("ScaleLevel/Level")) << "the sinking partner leaves a lying stone alone";
    EXPECT_FALSE(Find("ScaleLevel/Level/Pan B").GetComponent<ScaleWeight>()->istriggered);
    EXPECT_NEAR(player->Position().y, 2.5f, 0.05f) << "and the character is up on its own pan";
}

// From the start of the ride to the stop, the character's navigation is off and taps do not move it.
TEST_F(CarriedPiecesTest, NavigationStaysOffWhileThePanCarriesTheCharacter) {
    ASSERT_TRUE(Load("ScaleLevel.json"));
    ScaleWeight& weight = *Find("ScaleLevel/Level/Pan A").GetComponent<ScaleWeight>();
    WalkTo({1, 0.5f, 1});
    ASSERT_TRUE(Press("GrabStoneButton"));
    Down({0, 0.5f, 2});
    Up({0, 0.5f, 2});
    int frames = 0;
    while (!weight.istriggered && frames++ < 240) Frames(1);
    ASSERT_TRUE(weight.istriggered);
    int riding = 0;
    while (!weight.reachedEnd && riding < 240) {
        EXPECT_FALSE(Agent().IsEnabled()) << "frame " << riding;
        if (riding == 20) {
            Down({0, 0.5f, 0});
            Up({0, 0.5f, 0});
        } else {
            Frames(1);
        }
        ++riding;
        const Vec3 pan = weight.Owner().Position();
        EXPECT_NEAR(player->Position().x, pan.x, 1e-4f);
        EXPECT_NEAR(player->Position().z, pan.z, 1e-4f);
    }
    ASSERT_TRUE(weight.reachedEnd);
    EXPECT_TRUE(Agent().IsEnabled()) << "the stop frees the character";
    WalkTo({0, 2.5f, 4});
    EXPECT_NEAR(player->Position().z, 4, 0.1f) << "and it walks off onto the terrace";
}

struct MatchCase {
    const char* name;
    const char* piece;
    Vec3 pieceAt;
    Vec3 receptacleAt;
    bool offered;
    float corner;  // the held-object picture: round (half its side) or square
};

class ReceptacleMatch : public CarriedPiecesTest, public ::testing::WithParamInterface<MatchCase> {};

// A piece is offered only the receptacle of its own colour and shape; the HUD picture carries both.
TEST_P(ReceptacleMatch, OnlyTheReceptacleOfThePiecesColourOffersTheRelease) {
    const MatchCase& c = GetParam();
    ASSERT_TRUE(Load("ColorLevel.json"));
    SceneObject& piece = Find(std::string("ColorLevel/Level/") + c.piece);
    WalkTo(c.pieceAt);
    ASSERT_TRUE(Shown("GrabObjectButton"));
    ASSERT_TRUE(Press("GrabObjectButton"));
    const Image& picture = *Find("GameplayHUD/GameplayPanel/ObjectHoldImage").GetComponent<Image>();
    EXPECT_TRUE(picture.Owner().ActiveSelf());
    EXPECT_EQ(picture.color, piece.GetComponent<ObjectGrabber>()->objectColor);
    EXPECT_FLOAT_EQ(picture.cornerRadius, c.corner);
    EXPECT_EQ(picture.Owner().FindChild("Upright")->ActiveSelf(), c.corner == 0) << "the cube's cross";
    WalkTo(c.receptacleAt);
    EXPECT_EQ(Shown("ReleaseObjectButton"), c.offered);
    if (!c.offered) return;
    ASSERT_TRUE(Press("ReleaseObjectButton"));
    EXPECT_FALSE(picture.Owner().ActiveSelf());
    EXPECT_TRUE(VecNear(piece.Position(), c.receptacleAt + ObjectGrabber::PlacedAbove, 1e-4f));
    EXPECT_FALSE(player->GetComponent<PlayerController>()->isHoldingObject);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ReceptacleMatch,
    ::testing::Values(MatchCase{"BlueOnGreen", "Cube", {2, 0.5f, 1}, {-1, 0.5f, 3}, false, 0},
                      MatchCase{"GreenOnBlue", "Orb", {-2, 0.5f, 1}, {1, 0.5f, 3}, false, 48},
                      MatchCase{"BlueOnBlue", "Cube", {2, 0.5f, 1}, {1, 0.5f, 3}, true, 0},
                      MatchCase{"GreenOnGreen", "Orb", {-2, 0.5f, 1}, {-1, 0.5f, 3}, true, 48}),
    [](const ::testing::TestParamInfo<MatchCase>& c) { return std::string(c.param.name); });

// A piece lying beside a receptacle of its colour is not offered it: only the carried one is.
TEST_F(CarriedPiecesTest, APieceLyingBesideItsReceptacleIsNotOfferedIt) {
    ASSERT_TRUE(Load("ColorLevel.json"));
    Frames(5);
    EXPECT_FALSE(Shown("ReleaseObjectButton"));
}

// A filled receptacle raises its block five units with a full turn, and the walkable area takes it in.
TEST_F(CarriedPiecesTest, AFilledReceptacleRaisesItsBlockIntoTheWalkableArea) {
    ASSERT_TRUE(Load("ColorLevel.json"));
    SceneObject& riser = Find("ColorLevel/Level/Green Riser");
    WalkTo({-2, 0.5f, 1});
    ASSERT_TRUE(Press("GrabObjectButton"));
    WalkTo({-1, 0.5f, 3});
    Seconds(2);
    EXPECT_FLOAT_EQ(riser.Position().y, -5) << "an empty receptacle holds its block down";
    const uint64_t mesh = MeshVersion();
    ASSERT_TRUE(Press("ReleaseObjectButton"));
    Seconds(1);
    EXPECT_GT(riser.Position().y, -4.5f);
    EXPECT_LT(riser.Position().y, -1.5f) << "it eases up";
    Seconds(7);
    EXPECT_NEAR(riser.Position().y, 0, 0.05f);
    EXPECT_NEAR(std::remainder(riser.LocalEulerAngles().y, 360.0f), 0, 1)
        << "a full turn brings it back square";
    EXPECT_GT(MeshVersion(), mesh) << "the walkable area is built again";
    WalkTo({-1, 0.5f, 4});
    EXPECT_NEAR(player->Position().z, 4, 0.1f) << "the character walks onto it";
}

// The floating tile follows the finger up and down between its heights, never sideways, and the camera
// stays put meanwhile.
TEST_F(CarriedPiecesTest, TheFloatingTileFollowsTheFingerVerticallyWithinItsHeights) {
    ASSERT_TRUE(Load("ColorLevel.json"));
    SceneObject& tile = Find("ColorLevel/Level/Lift Tile");
    const Vec3 start = tile.Position();
    Down(start);
    Hold(start, static_cast<int>(DragableObject::HoldTime / kFrame) + 2);
    EXPECT_EQ(State(), GameState::ObjectMove);
    Hold(Aim(Aim(start, 1, -1.5f), 0, 1));  // down and to the side
    EXPECT_NEAR(tile.Position().y, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(tile.Position().x, start.x);
    EXPECT_FLOAT_EQ(tile.Position().z, start.z);
    Hold(Aim(start, 1, -8));
    EXPECT_FLOAT_EQ(tile.Position().y, 0) << "held at its lowest";
    Hold(Aim(start, 1, 8));
    EXPECT_FLOAT_EQ(tile.Position().y, 3) << "held at its highest";
    const uint64_t mesh = MeshVersion();
    Up(Aim(start, 1, 8));
    EXPECT_GT(MeshVersion(), mesh);
    Seconds(0.5f);
    EXPECT_EQ(State(), GameState::Playing);
}

// A quick tap on the tile is a tap like any other: the character is sent there (or told it cannot go),
// and the tile stays where it was; only a hold or a moving finger drags it.
TEST_F(CarriedPiecesTest, ATapOnTheFloatingTileWalksAndOnlyAHoldOrAMoveDragsIt) {
    ASSERT_TRUE(Load("ColorLevel.json"));
    SceneObject& tile = Find("ColorLevel/Level/Lift Tile");
    auto* walker = player->GetComponent<PlayerController>();
    const Vec3 top = tile.Position() + Vec3{0, 0.5f, 0};
    Down(top);
    EXPECT_EQ(State(), GameState::Playing) << "a press alone is no drag yet";
    Up(top);
    EXPECT_TRUE(walker->tempParticle || walker->errorTempParticle) << "the tap was answered with a marker";
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_FLOAT_EQ(tile.Position().y, 3);

    Down(top);
    Hold(top, static_cast<int>(DragableObject::HoldTime / kFrame) + 2);
    EXPECT_EQ(State(), GameState::ObjectMove) << "a held press drags";
    Up(top);
    Seconds(0.5f);
    Down(top);
    Hold(Aim(top, 1, -1.5f));
    EXPECT_EQ(State(), GameState::ObjectMove) << "a moving finger drags at once";
    Up(Aim(top, 1, -1.5f));
}

// Missing or wrong level data is logged by object and field; the level plays on.
TEST_F(CarriedPiecesTest, BrokenPieceDataIsLoggedByObjectAndFieldAndTheLevelPlaysOn) {
    ASSERT_TRUE(Load("BrokenPieces.json"));
    const std::string expected[] = {
        "object 'BrokenPieces/Level/Pan': field 'ScaleWeight.otherWeight': not set",
        "object 'BrokenPieces/Level/Pan': field 'ScaleWeight.initialPosition': not set",
        "object 'BrokenPieces/Level/Pan': field 'ScaleWeight.finalPosition': not set",
        "object 'BrokenPieces/Level/Dish': field 'ObjectChecker.objectToRaiseUp': not set",
        "object 'BrokenPieces/Level/Lift Tile': field 'DragableObject.minY': above maxY",
    };
    for (const std::string& line : expected) {
        bool found = false;
        for (const std::string& error : game.errors) found = found || error.find(line) != std::string::npos;
        EXPECT_TRUE(found) << line;
    }
    WalkTo({0, 0.5f, 1});
    Seconds(2);
    EXPECT_EQ(State(), GameState::Playing);
}

}  // namespace
}  // namespace stepstone::test
