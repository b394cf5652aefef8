/*
 * Binds the door's one flag to reflection under the name "isUnlocked".
 */
#include "mechanics/Door.h"

namespace stepstone {

void Door::Reflect(ClassBuilder<Door>& c) { c.Field("isUnlocked", &Door::isUnlocked); }

}  // namespace stepstone
