// The block grid's baked shading: a top edge is shaded exactly where a block rises beside it, and rimmed
// where no top of its height goes on.

#include <gtest/gtest.h>

#include "flow/BlockShading.h"
#include "platform/render/Render.h"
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

}  // namespace
}  // namespace stepstone::test
