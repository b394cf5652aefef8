/*
 * Adds the runtime's built-in component classes to a TypeRegistry. SceneBuilder looks up each
 * component's "type" text in the world's registry and fails the file when the name is not found,
 * so these classes have to be registered before a scene or template that uses them is built.
 */
#include "platform/core/RuntimeTypes.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Reflection.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/online/GamesServiceScreen.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace stepstone {

// A new runtime component needs its header included above and its own Add line here, or scene data
// cannot name it unless other code registers it.
void RegisterRuntimeTypes(TypeRegistry& types) {
    types.Add<MeshRenderer>();
    types.Add<Light>();
    types.Add<Camera>();
    types.Add<LineRenderer>();
    types.Add<ParticleEffect>();
    types.Add<Sprite>();
    types.Add<ContactShadow>();
    types.Add<AudioPlayer>();
    types.Add<BoxCollider>();
    types.Add<SphereCollider>();
    types.Add<CapsuleCollider>();
    types.Add<MeshCollider>();
    types.Add<Rigidbody>();
    types.Add<NavMeshSurface>();
    types.Add<NavMeshAgent>();
    types.Add<Animator>();
    types.Add<UIRect>();
    types.Add<Button>();
    types.Add<Slider>();
    types.Add<Toggle>();
    types.Add<Dropdown>();
    types.Add<Text>();
    types.Add<InputField>();
    types.Add<Image>();
    types.Add<Panel>();
    types.Add<GamesServiceScreen>();
}

}  // namespace stepstone
