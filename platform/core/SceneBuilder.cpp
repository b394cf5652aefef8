/*
 * Turns a parsed scene or template file into SceneObjects in a World. BuildNode walks the JSON
 * depth first, creating each object, then its placement, components and children. References to
 * other objects wait in ctx_.pending and are bound by BindReferences once the whole file is built,
 * since they may point at objects further down. A template instance is built by a nested
 * SceneBuilder, whose objects then join this one's built_ and scope_. Errors are recorded in ctx_
 * and passed up as false or nullptr until Finish discards everything in built_.
 */
#include "platform/core/SceneBuilder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/World.h"

namespace stepstone {

namespace {

// Depth starts at 0 for a file's top objects and again at 0 inside each template, so this limits
// one file and not the assembled hierarchy. The error text in BuildNode repeats the number.
constexpr int kMaxDepth = 64;  // deeper hierarchies are almost certainly a data mistake
constexpr std::size_t kMaxTemplateNesting = 16;

// The node must already be known to be an object, because key() throws on other JSON values. On
// failure, unknown receives the first key not in the list.
bool AllowedKeys(const Json& node, std::initializer_list<std::string_view> keys, std::string& unknown) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            unknown = it.key();
            return false;
        }
    return true;
}

}  // namespace

// The world and the resource are held by reference and must outlive the builder. A builder serves
// one file: scope_ and built_ keep their entries after a success.
SceneBuilder::SceneBuilder(World& world, const Resource& source, std::vector<std::string> templateChain)
    : world_(world),
      source_(source),
      templateChain_(std::move(templateChain)),
      ctx_(source.displayName, world.resources, world.types) {}

// The readers check types before they read, so the JSON library should never throw here; if it does, the
// file is reported like any other data error instead of ending the game.
bool SceneBuilder::BuildScene(std::vector<SceneObject*>& roots) {
    try {
        if (ReadScene(roots)) return true;
    } catch (const Json::exception& e) {
        ctx_.Fail(std::string("unreadable value: ") + e.what());
        // The exception skipped the Finish calls in ReadScene, so the objects built so far are
        // discarded here.
        Finish(false);
    }
    // Roots already pushed point at objects that Finish has discarded. Whatever the caller had in
    // the list before goes too.
    roots.clear();
    return false;
}

SceneObject* SceneBuilder::BuildTemplate(SceneObject* parent) {
    try {
        return ReadTemplate(parent);
    } catch (const Json::exception& e) {
        ctx_.Fail(std::string("unreadable value: ") + e.what());
        Finish(false);
        return nullptr;
    }
}

bool SceneBuilder::ReadScene(std::vector<SceneObject*>& roots) {
    const Json& file = *source_.json;
    std::string unknown;
    // The order of the tests matters: operator[] on a const Json must not be used with a key that
    // is absent.
    if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
        return Finish(ctx_.Fail("expected {\"objects\": [ ... ]}"));
    if (!AllowedKeys(file, {"objects"}, unknown)) return Finish(ctx_.Fail("unknown key '" + unknown + "'"));
    for (const Json& node : file["objects"]) {
        SceneObject* root = BuildNode(node, nullptr, "", 0);
        if (!root) return Finish(false);
        roots.push_back(root);
    }
    // Binding waits until all roots exist, so an object may refer to one under a later root.
    return Finish(BindReferences());
}

SceneObject* SceneBuilder::ReadTemplate(SceneObject* parent) {
    SceneObject* root = BuildNode(*source_.json, parent, "", 0);
    if (!root) {
        Finish(false);
        return nullptr;
    }
    return Finish(BindReferences()) ? root : nullptr;
}

// On failure nothing built here stays in the world.
bool SceneBuilder::Finish(bool ok) {
    if (!ok) {
        world_.Discard(built_);
        built_.clear();
    }
    return ok;
}

// Builds one node and its subtree. A nullptr means the reason is in ctx_; objects made up to then
// stay in built_ until Finish removes them.
SceneObject* SceneBuilder::BuildNode(const Json& node, SceneObject* parent, const std::string& parentPath,
                                     int depth) {
    // Until the node's own name is known, errors are reported against the parent's path.
    ctx_.objectPath = parentPath;
    ctx_.field.clear();
    // The comma expression used in these returns records the error first and then yields nullptr.
    if (!node.is_object())
        return ctx_.Fail("expected an object description, got " + json_access::Describe(node)), nullptr;
    if (depth > kMaxDepth) return ctx_.Fail("objects nested deeper than 64 levels"), nullptr;

    auto nameIt = node.find("name");
    const bool isInstance = node.contains("template");
    if (nameIt != node.end() && !nameIt->is_string()) {
        ctx_.field = "name";
        return ctx_.Fail("expected text"), nullptr;
    }
    if (nameIt == node.end() && !isInstance) return ctx_.Fail("object without \"name\""), nullptr;
    // An instance may leave out its name and take the one from the template. The path formed below
    // is then provisional, and BuildInstance replaces it once the root exists.
    const std::string name = nameIt != node.end() ? nameIt->get<std::string>() : std::string();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx_.objectPath = path;

    if (isInstance) return BuildInstance(node, parent, parentPath);

    std::string unknown;
    if (!AllowedKeys(node,
                     {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                      "children", "idea"},
                     unknown))
        return ctx_.Fail("unknown key '" + unknown + "'"), nullptr;
    // A level names the idea it teaches, for the level solver; the game itself has no use for it.
    if (auto it = node.find("idea"); it != node.end() && !it->is_string()) {
        ctx_.field = "idea";
        return ctx_.Fail("expected text"), nullptr;
    }

    world_.objects_.push_back(std::make_unique<SceneObject>(world_, name));
    SceneObject* object = world_.objects_.back().get();
    // Recorded before anything else can fail, so Finish also removes a half-read object.
    built_.push_back(object);
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(object);
    }
    AddToScope(*object, path);
    if (!ReadPlacement(node, *object)) return nullptr;

    if (auto it = node.find("tag"); it != node.end()) {
        ctx_.field = "tag";
        if (!it->is_string()) return ctx_.Fail("expected text"), nullptr;
        if (!world_.IsKnownTag(it->get<std::string>()))
            return ctx_.Fail("unknown tag '" + it->get<std::string>() +
                             "' (tags are listed in project.json)"),
                   nullptr;
        object->tag = it->get<std::string>();
    }
    if (auto it = node.find("layer"); it != node.end()) {
        ctx_.field = "layer";
        // A value that is not text becomes -1 and shares the error for unknown names. dump()
        // prints it as JSON, so a number shows as 3 and text keeps its quotes.
        const int layer = it->is_string() ? world_.NameToLayer(it->get<std::string>()) : -1;
        if (layer < 0)
            return ctx_.Fail("unknown layer " + it->dump() + " (layers are listed in project.json)"), nullptr;
        object->layer = layer;
    }
    // Components come before children because building a child moves ctx_.objectPath to that
    // child, and component errors must name this object.
    if (auto it = node.find("components"); it != node.end()) {
        ctx_.field = "components";
        if (!it->is_array()) return ctx_.Fail("expected a list of components"), nullptr;
        for (const Json& component : *it)
            if (!ReadComponent(component, *object)) return nullptr;
    }
    if (auto it = node.find("children"); it != node.end()) {
        ctx_.field = "children";
        if (!it->is_array()) return ctx_.Fail("expected a list of objects"), nullptr;
        for (const Json& child : *it)
            if (!BuildNode(child, object, path, depth + 1)) return nullptr;
    }
    return object;
}

// Shared by plain nodes and template instances. Keys that are absent leave the object's present
// values alone.
bool SceneBuilder::ReadPlacement(const Json& node, SceneObject& object) {
    auto read = [&](const char* key, auto& value) {
        auto it = node.find(key);
        if (it == node.end()) return true;
        ctx_.field = key;
        // The type of value, Vec3 or Quat, selects the FieldTraits reader.
        return FieldTraits<std::remove_reference_t<decltype(value)>>::Read(*it, value, ctx_);
    };
    if (auto it = node.find("active"); it != node.end()) {
        ctx_.field = "active";
        if (!it->is_boolean()) return ctx_.Fail("expected true or false");
        // Written straight to the flag, so the world is told of no activation while the tree is
        // incomplete.
        object.activeSelf_ = it->get<bool>();
    }
    // Starting from the current values lets an instance that gives only "position" keep the
    // template's rotation and scale. The object's transform is not touched until all three have
    // been read.
    Vec3 position = object.localPosition, scale = object.localScale;
    Quat rotation = object.localRotation;
    if (!read("position", position) || !read("rotation", rotation) || !read("scale", scale)) return false;
    object.SetLocalPosition(position);
    object.SetLocalRotation(rotation);
    object.SetLocalScale(scale);
    return true;
}

// {"template": "Environment/Cloud", "name": "Cloud 2", "position": [3, 4, 5]}
SceneObject* SceneBuilder::BuildInstance(const Json& node, SceneObject* parent,
                                         const std::string& parentPath) {
    std::string unknown;
    ctx_.field = "template";
    if (!AllowedKeys(node, {"template", "name", "active", "position", "rotation", "scale"}, unknown))
        return ctx_.Fail("unknown key '" + unknown +
                         "' (a template instance may set name, active and placement)"),
               nullptr;
    if (!node["template"].is_string()) return ctx_.Fail("expected a template path"), nullptr;
    const std::string templatePath = node["template"].get<std::string>();
    // The chain holds the files around this one but not this one itself. If scene S uses template
    // A and A uses A, the first inner A is built with chain [S], the second with [S, A], and the
    // third is refused. The size test ends long chains without a repeat: 16 templates can nest
    // below a scene.
    if (std::find(templateChain_.begin(), templateChain_.end(), templatePath) != templateChain_.end() ||
        templateChain_.size() >= kMaxTemplateNesting)
        return ctx_.Fail("template '" + templatePath + "' contains itself"), nullptr;
    const Resource* resource = world_.resources.Load(templatePath);
    if (!resource) return ctx_.Fail(world_.resources.LastError()), nullptr;

    std::vector<std::string> chain = templateChain_;
    chain.push_back(source_.path);
    SceneBuilder inner(world_, *resource, std::move(chain));
    // The nested builder binds the template's references against its own scope_, so a template
    // cannot refer to objects of the file that uses it. If it fails, it has already discarded its
    // own objects.
    SceneObject* root = inner.BuildTemplate(parent);
    if (!root) return ctx_.Fail("in template '" + templatePath + "': " + inner.Error()), nullptr;
    // From here on, an error later in this file also removes the template's objects.
    built_.insert(built_.end(), inner.built_.begin(), inner.built_.end());
    // Renamed only after the template's references are bound, so its own paths still use the
    // original root name. With root "Cloud" renamed to "Cloud 2", the template says "Cloud/Puff"
    // and this file says "Cloud 2/Puff". BuildNode has already checked that the name is text.
    if (node.contains("name")) root->name = node["name"].get<std::string>();
    const std::string instancePath = parentPath.empty() ? root->name : parentPath + "/" + root->name;
    ctx_.objectPath = instancePath;
    if (!ReadPlacement(node, *root)) return nullptr;
    // The instance's insides can be referenced from this file through the instance's name.
    std::vector<std::pair<SceneObject*, std::string>> stack{{root, instancePath}};
    while (!stack.empty()) {
        // Copied rather than bound by reference, because pop_back destroys the element.
        auto [object, objectPath] = stack.back();
        stack.pop_back();
        AddToScope(*object, objectPath);
        for (SceneObject* child : object->children_)
            stack.emplace_back(child, objectPath + "/" + child->name);
    }
    return root;
}

bool SceneBuilder::ReadComponent(const Json& data, SceneObject& object) {
    ctx_.field.clear();
    if (!data.is_object() || !data.contains("type") || !data["type"].is_string())
        return ctx_.Fail("a component is {\"type\": \"ClassName\", ...fields}");
    const std::string type = data["type"].get<std::string>();
    const ClassInfo* info = world_.types.Find(type);
    if (!info) return ctx_.Fail("unknown component type '" + type + "'");
    if (!info->create) return ctx_.Fail("component type '" + type + "' cannot be created from data");
    // Attached before its fields are read; the object owns it from here, so an error below needs
    // no separate clean-up.
    Component* component = object.AddComponent(info->create());
    // Field readers take an untyped address. It has to come from info->self, since a base class
    // pointer can differ from the address of the derived object.
    void* self = info->self(*component);
    // Json keeps its keys sorted, so fields are read in that order and not as written in the file;
    // no reader may count on another field having been read. Fields not named in the data keep the
    // values the component was created with.
    for (auto it = data.begin(); it != data.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        ctx_.field = type + "." + key;
        if (key == "enabled") {
            if (!it->is_boolean()) return ctx_.Fail("expected true or false");
            component->enabled_ = it->get<bool>();
            continue;
        }
        const FieldInfo* field = info->FindField(key);
        if (!field) {
            std::string known;
            for (const FieldInfo& f : info->fields) known += (known.empty() ? "" : ", ") + f.name;
            return ctx_.Fail("unknown field (" + type + " has: " + (known.empty() ? "no fields" : known) +
                             ")");
        }
        if (!field->read(self, *it, ctx_)) return false;
    }
    return true;
}

// The multimap keeps objects that share a path, so BindReferences can report an ambiguous
// reference instead of picking one.
void SceneBuilder::AddToScope(SceneObject& object, const std::string& path) {
    scope_.emplace(path, &object);
}

bool SceneBuilder::BindReferences() {
    for (ReadContext::Pending& p : ctx_.pending) {
        // Restores the place where the reference was written, so an error names that object and
        // field rather than the last one read.
        ctx_.objectPath = p.objectPath;
        ctx_.field = p.field;
        const auto [first, last] = scope_.equal_range(p.path);
        // Two objects named "Lamp" under "Hall" give two matches for "Hall/Lamp". That is an error
        // only when something refers to the path.
        const auto matches = std::distance(first, last);
        if (matches == 0) return ctx_.Fail("no object at path '" + p.path + "' in this file");
        if (matches > 1)
            return ctx_.Fail("path '" + p.path + "' names " + std::to_string(matches) +
                             " objects; rename one");
        // bind returns an empty string on success and otherwise the reason the object does not
        // fit.
        if (std::string why = p.bind(*first->second); !why.empty())
            return ctx_.Fail("'" + p.path + "': " + why);
    }
    ctx_.pending.clear();
    return true;
}

}  // namespace stepstone
