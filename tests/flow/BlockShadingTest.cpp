// The block grid's depth cues: a top edge is shaded exactly where a block rises beside it and rimmed
// where no top of its height goes on, again whenever a block comes to rest elsewhere; and each block's
// shadow falls straight down, fading with height.

#include <gtest/gtest.h>

#include "flow/BlockShading.h"
#include "platform/render/Render.h"
#include "tests/BlocksFixture.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

TEST(BlockShadingTest, TopEdgesDarkenWhereABlockRisesBesideThemAndRimWhereTheyLeadNowhere) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    World& w = game.world;
    SceneObject* ground = w.CreateObject("BaseGround");
    auto block = [&](const char* name, Vec3 at) {
        SceneObject* b = w.CreateObject(name, ground);
        b->SetLocalPosition(at);
        b->AddComponent<MeshRenderer>();
        w.CreateObject("Top", b)->AddComponent<MeshRenderer>();
        return b;
    };
    SceneObject* low = block("Low", {0, 0, 0});
    block("Step east", {1, 1, 0});
    block("Step south", {0, 1, -1});
    block("Beside", {-1, 0, 0});                   // level with it: no shade
    block("Far", {0.02f, 1, 2});                   // two cells away: no shade
    SceneObject* high = block("High", {0, 1, 1});  // one up beside it, with nothing higher round it
    ShadeBlockGrid(*ground);

    const MeshRenderer* body = low->GetComponent<MeshRenderer>();
    const MeshRenderer* top = low->FindChild("Top")->GetComponent<MeshRenderer>();
    EXPECT_TRUE(body->gridShaded && top->gridShaded);
    const std::array<float, 4> expected{1, 0, 1, 1};  // +x, -x, +z, -z
    EXPECT_EQ(body->edgeShade, expected);
    EXPECT_EQ(top->edgeShade, expected);
    // Open on +x and -x, on to "Far" (its top is as high) on +z, and a step down to "Low" on -z.
    const std::array<float, 4> rimmed{-1, -1, 0, -1};
    EXPECT_EQ(high->GetComponent<MeshRenderer>()->edgeShade, rimmed);
}

// Shadows straight down: on the highest top under a block's foot, else on the water; none for a block
// resting right on another (the baked shading does that foot) or sunk under the water; fainter and softer
// the higher the block floats.
TEST(BlockShadingTest, ABlockCastsItsShadowOnTheHighestSurfaceUnderItFadingWithHeight) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    World& w = game.world;
    SceneObject* ground = w.CreateObject("BaseGround");
    SceneObject* water = w.CreateObject("Water");
    water->SetPosition({0, -1.5f, 0});
    auto block = [&](Vec3 at) {
        SceneObject* b = w.CreateObject("Block", ground);
        b->SetLocalPosition(at);
        b->AddComponent<MeshRenderer>();
        return b;
    };
    block({0, -3, 0});
    SceneObject* overLow = block({0, 0, 0});  // over a top that lies under the water: the water takes it
    block({1, 0, 0});
    SceneObject* resting = block({1, 1, 0});
    SceneObject* floating = block({1, 4, 0});  // two units over the one resting on the block at y = 0
    SceneObject* wading = block({2, -1, 0});   // foot in the water
    SceneObject* sunk = block({3, -9, 0});
    SceneObject* high = block({4, 5, 0});  // beyond the reach over the water
    BlockShading* shading = ground->AddComponent<BlockShading>();
    shading->water = water;
    shading->Refresh();

    struct Case {
        const SceneObject* block;
        float surface, drop;
    } cases[] = {{overLow, -1.5f, 1}, {floating, 1.5f, 2}, {wading, -1.5f, 0}};
    for (const Case& c : cases) {
        const ContactShadow* shadow = c.block->GetComponent<ContactShadow>();
        ASSERT_TRUE(shadow) << c.block->Position().x << ", " << c.block->Position().y;
        EXPECT_FLOAT_EQ(shadow->surface, c.surface);
        EXPECT_FLOAT_EQ(shadow->strength, BlockShading::ShadowStrength(c.drop));
        EXPECT_FLOAT_EQ(shadow->softness, BlockShading::ShadowSoftness(c.drop));
    }
    for (const SceneObject* none : {resting, sunk, high}) {
        const ContactShadow* shadow = none->GetComponent<ContactShadow>();
        EXPECT_TRUE(!shadow || shadow->strength == 0) << none->Position().x << ", " << none->Position().y;
    }
    float last = 1, lastSoftness = 0;
    for (float drop = 0; drop <= BlockShading::ShadowReach; drop += 0.5f) {
        const float strength = BlockShading::ShadowStrength(drop);
        EXPECT_LT(strength, last) << drop;
        EXPECT_GT(BlockShading::ShadowSoftness(drop), lastSoftness) << drop;
        last = strength, lastSoftness = BlockShading::ShadowSoftness(drop);
    }
    EXPECT_GT(BlockShading::ShadowStrength(0), 0.4f);
    EXPECT_EQ(BlockShading::ShadowStrength(BlockShading::ShadowReach), 0);
}

class BlockShadingSlideTest : public BlocksTest {
  protected:
    // The level's blocks shaded as a built level's are, over water `waterHeight` below.
    BlockShading* Shade(SceneObject* blocks, float waterHeight) {
        SceneObject* water = game.world.CreateObject("Water");
        water->SetPosition({0, waterHeight, 0});
        BlockShading* shading = blocks->AddComponent<BlockShading>();
        shading->water = water;
        shading->Refresh();
        return shading;
    }
    void Drag(Vec3 from, Vec3 to) {
        Down(from);
        Hold(from, 12);
        Hold(to, 40);
        Up(to);
        Frames(1);
    }
    static const ContactShadow& ShadowOf(const SceneObject* block) {
        static const ContactShadow none;
        const ContactShadow* shadow = block->GetComponent<ContactShadow>();
        EXPECT_TRUE(shadow) << block->name;
        return shadow ? *shadow : none;
    }
};

TEST_F(BlockShadingSlideTest, ASlidBlocksShadowAndRimsFollowItAndItsNewNeighboursRimsChange) {
    SceneObject* root = Load("BlockLevel.json");
    SceneObject* blocks = root->FindChild("Level");
    SceneObject* slider = blocks->FindChild("Slider");
    SceneObject* below = game.world.Instantiate("Blocks/Grass", blocks);
    below->name = "Below";
    below->SetLocalPosition({0, -2, 2});  // under the gap the slider fills, its top 1 under the slider's foot
    Shade(blocks, -4);
    const MeshRenderer* sliderTop = slider->FindChild("Top")->GetComponent<MeshRenderer>();
    const MeshRenderer* before = blocks->FindChild("Ground 1")->GetComponent<MeshRenderer>();
    const std::array<float, 4> open{-1, -1, -1, -1};
    EXPECT_EQ(sliderTop->edgeShade, open) << "+x, -x, +z, -z";
    EXPECT_EQ(before->edgeShade[2], -1) << "the path's end, toward the gap";
    EXPECT_FLOAT_EQ(ShadowOf(slider).surface, -4) << "on the water";

    Drag(slider->Position(), {0, 0, 2});
    ASSERT_TRUE(VecNear(slider->Position(), {0, 0, 2}, 1e-6f));
    const std::array<float, 4> bridging{-1, -1, 0, 0};
    EXPECT_EQ(sliderTop->edgeShade, bridging) << "joined to the path on both sides";
    EXPECT_EQ(before->edgeShade[2], 0) << "the path goes on over the slider";
    EXPECT_FLOAT_EQ(ShadowOf(slider).surface, -1.5f) << "on the block under its new place";
    EXPECT_FLOAT_EQ(ShadowOf(slider).strength, BlockShading::ShadowStrength(1));
}

// A tied pair: one block rises and its partner sinks; each shadow fades or darkens with its height.
TEST_F(BlockShadingSlideTest, ATiedPairsShadowsFadeAsOneRisesAndDarkenAsTheOtherSinks) {
    SceneObject* root = Load("LinkedBlocks.json");
    SceneObject* blocks = root->FindChild("Level");
    SceneObject* liftA = blocks->FindChild("Lift A");
    SceneObject* liftB = blocks->FindChild("Lift B");
    Shade(blocks, -1.5f);
    const float start = ShadowOf(liftA).strength;
    EXPECT_FLOAT_EQ(start, BlockShading::ShadowStrength(1));
    EXPECT_FLOAT_EQ(ShadowOf(liftB).strength, start);

    const Vec3 from = liftA->Position();
    Down(from);
    Hold(from, 12);
    Hold(Aim(from, 1, 1.3f), 80);
    Up(Aim(from, 1, 1.3f));
    Frames(1);
    ASSERT_TRUE(VecNear(liftA->Position(), {2, 1, 0}, 1e-6f));
    ASSERT_TRUE(VecNear(liftB->Position(), {4, -1, 0}, 1e-4f));
    EXPECT_FLOAT_EQ(ShadowOf(liftA).strength, BlockShading::ShadowStrength(2));
    EXPECT_FLOAT_EQ(ShadowOf(liftB).strength, BlockShading::ShadowStrength(0));
    EXPECT_LT(ShadowOf(liftA).strength, start);
    EXPECT_GT(ShadowOf(liftB).strength, start);
    EXPECT_FLOAT_EQ(ShadowOf(liftB).surface, -1.5f);
}

}  // namespace
}  // namespace stepstone::test
