#pragma once
// The world: every scene object, the frame loop's per-frame work, scene loading, and the services
// game code reaches through its components (time, input, preferences, resources, registered types).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Preferences.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/Resources.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Quality.h"

namespace stepstone {

class Animator;
class AudioOutput;
class AudioPlayer;
class Camera;
class Haptics;
class Navigation;
class Online;
class Physics;

struct WorldConfig {
    std::filesystem::path assetsFolder;  // read-only game data (scenes/, resources/, project.json)
    std::filesystem::path dataFolder;    // persistent per-user data (preferences, saves)
    int screenWidth = 720;
    int screenHeight = 1280;
    std::string version{};  // the game's release, as `stepstone --version` prints it
};

enum class ScreenOrientation { Portrait, LandscapeLeft };

// The drawable area; a windowed backend keeps the size current and follows a requested orientation.
struct Screen {
    int width = 720;
    int height = 1280;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    bool quitAllowed = false;  // a desktop window: the game may offer to close itself
    float textScale = 1;       // the player's text size: 1 normal, larger for large text
};

// What a desktop player chooses about the window; the settings screen edits it, the window backend
// follows it and keeps it in the preferences store.
struct DesktopSettings {
    bool vSync = true;             // hold the frame loop to the display's refresh (the frame-rate cap stays)
    bool fullScreen = false;       // F11 and Alt+Enter toggle it too
    bool pauseOnFocusLoss = true;  // play and sound pause while the window is in the background
};

// Scene-wide look; the renderer reads it, chapters change it.
struct RenderSettings {
    float ambientIntensity = 1;
    Color ambientColor{0.4f, 0.4f, 0.45f, 1};
    // The sky behind the screen's cameras, from the horizon up; the fog fades what lies between fogStart
    // and fogEnd units from the eye into the horizon's colour (no fog while fogEnd <= fogStart). A day
    // sky with haze far enough off to hide the edge of a scene's ground.
    Color skyTop{0.37f, 0.68f, 0.91f, 1};
    Color skyHorizon{0.84f, 0.93f, 0.97f, 1};
    float fogStart = 40;
    float fogEnd = 95;
    int qualityLevel = 4;  // the quality level game code last chose (1, 2 or 4 in this game)
    RenderPipeline pipeline;
};

enum class LogLevel { Info, Error };

class World {
  public:
    explicit World(WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Input input;
    Screen screen;
    RenderSettings renderSettings;
    Preferences prefs;
    Resources resources;
    StringTable strings;  // the player's texts in every language, and the one chosen
    TypeRegistry types;

  private:
    // The services live behind pointers so that this header, included nearly everywhere, need not
    // include theirs; the references below are how callers reach them.
    std::unique_ptr<Online> online_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Navigation> navigation_;

  public:
    Online& online;  // online-service clients; their completions run at the start of each frame
    Physics& physics;
    Navigation& navigation;
    DesktopSettings desktop;
    Random random;         // seeded, so the same run draws the same numbers
    bool devKeys = false;  // developer test keys answer (--dev-keys); players never meet them

    // Runs the UI controls for this frame (their input, layout and presses) before pointer events reach
    // colliders, so a press on a control is known to be over the UI; empty when nothing draws them.
    std::function<void()> interfacePass;
    // Receives every log line; the default writes to standard output / standard error.
    std::function<void(LogLevel, std::string_view)> logSink;
    // Sound and haptics backends; empty ones mean silence and no vibration (tests install recording ones).
    // The audio output follows the players at the end of every frame.
    std::unique_ptr<AudioOutput> audio;
    std::unique_ptr<Haptics> haptics;

    // --- the frame ----------------------------------------------------------------------------
    // Runs one frame of `unscaledDelta` real seconds (see Component.h for the order of calls).
    void Step(float unscaledDelta);

    // --- going back -----------------------------------------------------------------------------
    // Every frame since the scene loaded is journalled (its time step, its input and the presses of
    // controls made from outside a frame, as a replay makes them). Loading the scene afresh and playing
    // the journal again gives the same frames, so the scene can be taken back to any of them: undo.
    // Half an hour of frames at 60 a second; actions after it cannot be undone.
    static constexpr long JournalLimit = 30L * 60 * 60;

    // An action the player may take back has been taken: it began with the latest press (a pointer or a
    // key going down, or a control pressed from outside a frame). Several marks of one press are one:
    // false for a mark of the last action's press.
    bool MarkAction();
    int UndoableActions() const { return static_cast<int>(actions_.size()); }
    // Frames journalled since the scene loaded; after an undo, the frames played again.
    std::size_t JournalFrames() const { return journal_.size(); }
    // At the end of this frame the scene is loaded afresh and the journal played to the press of the last
    // action, without sound or vibration; false when there is none.
    bool RequestUndo();
    // True while frames are played again for an undo: what counts play (time played, reports) waits.
    bool Resimulating() const { return resimulating_; }
    // Journals a press of `control` (an object's path) or, with a value, a slider moved to it, when made
    // from outside a frame; the next frame plays it again.
    void JournalControl(const SceneObject& control, std::optional<float> value = std::nullopt);

    // --- objects --------------------------------------------------------------------------------
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Creates a template's objects; nullptr (with the error logged) when its data is not valid.
    SceneObject* Instantiate(const Resource& source, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const Resource& source, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    SceneObject* Instantiate(std::string_view resourcePath, SceneObject* parent = nullptr);
    // Destruction takes effect at the end of the frame (or the first frame end after the delay,
    // in scaled time); until then the object stays in place but receives no further calls.
    void Destroy(SceneObject* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);
    // The object's root survives scene loads.
    void MarkSurvive(SceneObject* object);

    // --- finding ----------------------------------------------------------------------------------
    // An active object by name, or by "Root/Child/Grandchild" path.
    SceneObject* Find(std::string_view nameOrPath) const;
    // The first active object (in creation order) carrying the tag.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> RootObjects() const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    std::size_t ObjectCount() const { return objects_.size(); }
    // What FindObjectsOfType<AudioPlayer>() finds, from a list kept as players come and go: the audio
    // output asks every frame, and a scene holds far more other components than players.
    const std::vector<AudioPlayer*>& AudioPlayers() const;
    // Every UI control component (see IsUIControl in platform/ui/UI.h), in creation order, dead and
    // inactive ones included until they are freed: the UI pass runs every frame and visits only these
    // objects and their ancestors, not the whole scene.
    const std::vector<Component*>& UIControls() const;

    // --- scenes ------------------------------------------------------------------------------------
    // Loads at the end of the current frame: every object not marked to survive is destroyed.
    void LoadScene(std::string_view name);
    // Loads at once; false (with the error logged, the current scene kept) when the scene is not valid.
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return activeScene_; }

    // --- layers and tags (the project settings file) ------------------------------------------------
    int NameToLayer(std::string_view name) const;  // -1 when unknown
    std::string LayerToName(int layer) const;
    uint32_t GetMask(std::initializer_list<std::string_view> layerNames) const;
    bool IsKnownTag(std::string_view tag) const;

    // --- rendering helpers -------------------------------------------------------------------------
    // The first enabled camera tagged "MainCamera".
    Camera* MainCamera() const;

    // --- application -------------------------------------------------------------------------------
    // The per-user folder kept across launches and updates (saves, preferences).
    const std::filesystem::path& PersistentDataPath() const { return config_.dataFolder; }
    const std::string& Version() const { return config_.version; }
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // A scene asked for could not be loaded: the world has quit, and LastError() says why.
    bool Failed() const { return failed_; }

    void Log(std::string_view line);
    void LogError(std::string_view line);
    const std::string& LastError() const { return lastError_; }

  private:
    friend class Component;
    friend class Behaviour;
    friend class SceneObject;
    friend class Routine;
    friend class SceneBuilder;

    struct RoutineEntry;
    struct TimedCall;
    struct DelayedDestroy;

    // lifecycle plumbing
    void Register(Component* component);
    void Awaken(SceneObject* root);
    void ActivationChanged(SceneObject& object, bool nowActive);
    void EnabledChanged(Component& component);
    void NotifyEnable(Component& component);
    void NotifyDisable(Component& component);
    void MarkDestroyed(SceneObject& object);
    void FlushDestroyed();
    void DestroyAll();
    void Compact();
    void Discard(const std::vector<SceneObject*>& built);
    void ProcessPointer();
    void RunStarts();
    void RunTimedCalls();
    void RunRoutines();
    void RunAnimators();
    void LoadProjectSettings();
    bool Dead(const Component& c) const;
    static bool Runs(const Component& c);

    // The live components of one class (or of one test, like the UI controls), in creation order and
    // kept as components come and go, so the per-frame passes and type searches visit only those,
    // not every component of the scene. Dead ones stay until they are freed. Built on first use.
    struct ComponentIndex {
        const void* key;
        bool (*matches)(const Component&);
        std::vector<Component*> members;
    };
    template <class T>
    static constexpr char kIndexKey = 0;
    template <class T>
    static bool IsA(const Component& c) {
        return ComponentCast<T>(const_cast<Component*>(&c)) != nullptr;
    }
    const std::vector<Component*>& Indexed(const void* key, bool (*matches)(const Component&)) const;
    template <class T>
    const std::vector<Component*>& Indexed() const {
        return Indexed(&kIndexKey<T>, &IsA<T>);
    }

    // routines and timed calls
    RoutineId StartRoutine(Behaviour& owner, Routine routine, uint64_t parent = 0);
    void StopRoutine(Behaviour& owner, RoutineId id);
    void StopAllRoutines(const Behaviour& owner);
    void StopEntry(RoutineEntry& entry);
    bool ResumeReady(RoutineEntry& entry);
    void Invoke(Behaviour& owner, std::string_view operation, float delay, float repeat);
    void CancelInvoke(const Behaviour& owner, std::string_view operation);
    bool IsInvoking(const Behaviour& owner, std::string_view operation) const;

    WorldConfig config_;
    std::vector<std::unique_ptr<SceneObject>> objects_;             // creation order
    std::vector<Component*> components_;                            // creation order
    mutable std::vector<std::unique_ptr<ComponentIndex>> indexes_;  // held apart, so a new one moves none
    mutable std::vector<AudioPlayer*> liveAudioPlayers_;  // AudioPlayers()' answer, kept for its capacity
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<TimedCall> timedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    RoutineEntry* runningRoutine_ = nullptr;
    uint64_t nextRoutineId_ = 1;
    uint64_t nextCallSeq_ = 1;
    bool destroyQueued_ = false;
    std::optional<std::string> pendingScene_;
    std::string activeScene_;
    Ref<SceneObject> pressedObject_;
    std::vector<std::string> layerNames_;  // index = layer number
    std::vector<std::string> tags_;
    bool quitRequested_ = false;
    bool failed_ = false;
    bool stepping_ = false;  // inside Step, for the check that it is not entered again

    struct JournalControlCall {
        std::string path;
        std::optional<float> value;
    };
    struct JournalFrame {
        float delta = 0;
        std::unique_ptr<Input> input;  // the frame's input, when anything was fed to it
        std::vector<JournalControlCall> controls;
    };
    // The state the scene was loaded in, restored before it is loaded again.
    struct JournalStart {
        Input input;
        Random random;
        float timeScale = 1;
    };
    void RunFrame(float unscaledDelta);
    void Journal(float unscaledDelta);
    void Undo(std::size_t toFrame);
    void PlayControl(const JournalControlCall& call);
    JournalStart journalStart_;
    std::vector<JournalFrame> journal_;
    std::vector<JournalControlCall> pendingControls_;  // made since the last frame, for the next
    std::vector<std::size_t> actions_;                 // the journal frame of each action's press
    std::size_t lastPress_ = 0;
    std::optional<std::size_t> undoTo_;
    bool resimulating_ = false;
    bool inFrame_ = false;  // inside Step (the assertion's flag lives in checked builds only)
    std::string lastError_;
};

template <class T>
T* World::FindObjectOfType() const {
    for (Component* c : Indexed<T>())
        if (!Dead(*c) && c->Owner().ActiveInHierarchy()) return ComponentCast<T>(c);
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> found;
    for (Component* c : Indexed<T>())
        if (!Dead(*c) && c->Owner().ActiveInHierarchy()) found.push_back(ComponentCast<T>(c));
    return found;
}

}  // namespace stepstone
