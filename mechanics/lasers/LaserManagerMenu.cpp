/*
 * Rides a line's points at the height of a followed object, taking their x and z from a copy made
 * at start.
 */
#include "mechanics/lasers/LaserManagerMenu.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace stepstone {

void LaserManagerMenu::Reflect(ClassBuilder<LaserManagerMenu>& c) {
    c.Field("parrent", &LaserManagerMenu::parrent);
}

void LaserManagerMenu::Start() {
    mLineRenderer = Owner().GetComponent<LineRenderer>();
    if (!mLineRenderer) return;
    mLineRenderer->SetEnabled(true);
    positionsCount = mLineRenderer->positions;
}

void LaserManagerMenu::Update() {
    if (!mLineRenderer || !parrent) return;
    const float y = parrent->Position().y;
    if (y <= LowestY) return;
    // The shorter list bounds the loop, so a line that has lost points since the copy is not
    // written past its end. A height of 2 puts the points at 2.5.
    for (std::size_t i = 0; i < positionsCount.size() && i < mLineRenderer->positions.size(); ++i)
        mLineRenderer->positions[i] = {positionsCount[i].x, y + Lift, positionsCount[i].z};
}

}  // namespace stepstone
