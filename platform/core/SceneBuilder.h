#pragma once
// Builds scene objects from a scene or template file. Everything is created without callbacks;
// on any data error the partly built objects are removed again and Error() names the file, the
// object and the field. The world then wakes the objects (Awake, OnEnable) in one go.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Resources.h"

namespace stepstone {

class World;
class SceneObject;

class SceneBuilder {
  public:
    SceneBuilder(World& world, const Resource& source, std::vector<std::string> templateChain = {});

    // A scene file: {"objects": [ ...nodes... ]}.
    bool BuildScene(std::vector<SceneObject*>& roots);
    // A template file: one node, the template's root object.
    SceneObject* BuildTemplate(SceneObject* parent);

    const std::string& Error() const { return ctx_.error; }

  private:
    bool ReadScene(std::vector<SceneObject*>& roots);
    SceneObject* ReadTemplate(SceneObject* parent);
    SceneObject* BuildNode(const Json& node, SceneObject* parent, const std::string& parentPath, int depth);
    SceneObject* BuildInstance(const Json& node, SceneObject* parent, const std::string& parentPath);
    bool ReadPlacement(const Json& node, SceneObject& object);
    bool ReadComponent(const Json& data, SceneObject& object);
    void AddToScope(SceneObject& object, const std::string& path);
    bool BindReferences();
    bool Finish(bool ok);

    World& world_;
    const Resource& source_;
    std::vector<std::string> templateChain_;  // templates being built around this one, to catch cycles
    ReadContext ctx_;
    std::vector<SceneObject*> built_;
    std::unordered_multimap<std::string, SceneObject*> scope_;  // path from the file's top -> object
};

}  // namespace stepstone
