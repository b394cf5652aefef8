#pragma once
// Depth for the block grid at almost no cost: when a level is built, each block's top is shaded along
// the edges where another block rises beside it, gets a faint dark rim along the edges where it meets no
// top of its own height (a drop, a gap, the level's border), and its sides darken toward their foot. The
// renderer draws the shading from values baked into the blocks' mesh renderers here.

namespace stepstone {

class SceneObject;

// The blocks are the direct children of `ground`, one per whole-unit cell.
void ShadeBlockGrid(SceneObject& ground);

}  // namespace stepstone
