#pragma once
// The engine: owns the live scene, time, the saved-state store, the random
// generator, the contact world and the timed sequences, and runs one frame in
// the fixed order of RunFrame (see engine.cpp).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component_lists.h"
#include "engine/content.h"
#include "engine/event_log.h"
#include "engine/fields.h"
#include "engine/object.h"
#include "engine/physics_world.h"
#include "engine/prebuilt_trees.h"
#include "engine/random.h"
#include "engine/render_settings.h"
#include "engine/saved_store.h"
#include "engine/sequence.h"

namespace vt {

class Camera;
class Button;

struct Time {
    double dt = 0;             // scaled duration of this frame (0 while the time scale is 0)
    double realDt = 0;         // unscaled duration, capped at 1/3 s
    double fixedDt = 0.02;     // one physics step
    double timeScale = 1;
    double time = 0;           // scaled seconds since start
    double realTime = 0;       // unscaled seconds since start
    int targetFrameRate = 60;
    bool inPhysicsStep = false;
};

// Input and application events, applied at the start of the frame they
// arrive in (phase 1). The window back end and the headless runner make them.
struct PlatformEvent {
    enum class Kind {
        PrimaryPress,    // a new press of the primary pointer, anywhere
        ControlPress,    // press on a named control (also a primary press)
        ControlRelease,  // release over that control: runs its operation
        ControlCancel,   // release away from that control: runs nothing
        Operation,       // runs CLASS.OPERATION on the first live behaviour of CLASS
        FocusLost,
        FocusGained,
        Pause,
        Resume,
        Quit,
        StoreSetInt,
        StoreSetString,
        StoreDelete,
        Callback,        // a platform service's completion: runs `callback`
    };
    Kind kind = Kind::PrimaryPress;
    std::string name;   // control name, CLASS.OPERATION, or store key
    std::string text;   // store text
    int32_t number = 0; // store integer
    // Callback: a result of a platform service, delivered between frames.
    // It must find its behaviours again through handles (a load may have
    // come in between).
    std::function<void()> callback;
};

// Work of the platform stand-ins (advertising timers, finished background
// requests) that runs at the start of every frame, on the main thread, before
// input: their callbacks arrive between frames. `realDt` is this frame's
// unscaled duration.
using PlatformPump = std::function<void(Engine& engine, double realDt)>;
void RegisterPlatformPump(PlatformPump pump);

// Something drawn over the game. A banner takes no input; a panel (a pop-up
// of the scene) takes the presses that land on it: a press on one of its
// controls is that control's alone, never also a primary press, while the
// rest of the game plays on; a dialog takes every press while it is up; a
// full-screen overlay (an advertisement) also suspends the game's frames, as
// a phone does while another activity is in front: no behaviour hook,
// physics or sequence runs and game time stands still until it goes.
enum class OverlayKind { Banner, Panel, Dialog, FullScreen };

struct EngineConfig {
    std::string contentDir = VANTREL_CONTENT_DIR;
    std::string storePath;  // empty: in-memory store
    uint64_t seed = 1;
    bool headless = true;
    // Builds objects without creation steps; for content validation.
    bool validationOnly = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    // With a store opened beforehand (config.storePath is not read).
    Engine(EngineConfig config, std::unique_ptr<SavedStore> store);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running game (the last one constructed and alive).
    static Engine& Current();
    static bool HasCurrent();

    // Reads and checks the content; every scene object and template is built
    // once in a scratch engine so errors surface now. Throws ContentError.
    void LoadContent();
    // Reads and checks the content of `dir` as LoadContent does, without
    // using it (a live reload keeps the old content when this throws).
    static std::shared_ptr<const Content> ReadCheckedContent(const std::string& dir);
    // Uses already parsed content (tests, benchmarks).
    void UseContent(std::shared_ptr<const Content> content);
    const Content& content() const { return *content_; }
    // The same content, to start other engines on it without reading it again.
    std::shared_ptr<const Content> sharedContent() const { return content_; }

    // Loads the scene for the first time (before frame 1).
    void Start();

    // One frame, phases 1 to 10. `realDt` is the measured frame time.
    void RunFrame(double realDt);
    void RunFrame() { RunFrame(1.0 / 60.0); }

    bool quitRequested() const { return quitRequested_; }

    // --- platform ----------------------------------------------------------
    void Post(PlatformEvent event) { pendingEvents_.push_back(std::move(event)); }
    bool primaryPressed() const { return primaryPressed_; }
    // Sees every input, application and store event as it is applied (not
    // the platform's callbacks): what a recording of the run writes down.
    std::function<void(const PlatformEvent&)> onInputEvent;
    // Called by the window back end each frame it runs.
    std::function<void()> onRender;

    // --- platform overlays (drawn last, in the order shown) -------------------
    struct Overlay {
        ObjectRef root;
        OverlayKind kind = OverlayKind::Banner;
    };
    // `root` is kept alive (the platform's) or belongs to the scene (a pop-up
    // the game shows as a dialog); an overlay whose object is gone is dropped.
    void ShowOverlay(Object* root, OverlayKind kind);
    void HideOverlay(Object* root);
    const std::vector<Overlay>& overlays() const { return overlays_; }
    // The shown panel that holds `object`, or null.
    Object* panelAround(const Object* object) const;
    // The topmost overlay that takes input, or null.
    Object* inputOverlay() const;
    bool gameSuspended() const;

    // --- time, store, randomness, events -----------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    uint64_t frame() const { return frame_; }
    int sceneLoads() const { return sceneLoads_; }
    SavedStore& store() { return *store_; }
    Random& random() { return random_; }
    EventLog& events() { return events_; }
    PhysicsWorld& physics() { return *physics_; }
    void SetTimeScale(double scale);

    // --- scene -------------------------------------------------------------
    // Requests a load of the scene at the end of this frame.
    void LoadScene(const std::string& reason);
    bool sceneLoadPending() const { return sceneLoadRequested_; }
    // Clones a template: the copy's creation steps run now; its first-frame
    // steps come before its first frame tick.
    Object* Clone(const Template& original, Vec3* position = nullptr, Quat* rotation = nullptr);
    // Clones a live object with its current field values.
    Object* Clone(Object& original, Object* parent = nullptr);
    // Removes the object and its children at the end of the frame.
    void Destroy(Object* object);
    // Keeps a root object (with its children) alive across scene loads.
    void KeepAlive(Object* object);
    // A new empty root object.
    Object* CreateObject(const std::string& name);

    const std::vector<Object*>& roots() const { return roots_; }
    Object* FindByName(const std::string& name) const;
    Object* FindByTag(const std::string& tag) const;
    std::vector<Object*> FindAllByTag(const std::string& tag) const;
    Object* FindBySceneId(const std::string& id) const;
    // Every live component of class T, active or not, in the order they
    // joined the scene, from a list the engine keeps per class (no walk of
    // the scene). A walk sees the components there were when it began;
    // those attached during it come in the next one.
    template <class T>
    ComponentRange<T> Each() const {
        return ComponentRange<T>(lists_.Of<T>(objects_));
    }
    // The same as a copy, for callers that change the scene while they go.
    template <class T>
    std::vector<T*> FindAll() const;
    template <class T>
    T* FindFirst() const;

    RenderSettings renderSettings;

    Camera* mainCamera() const { return mainCamera_; }
    void SetMainCamera(Camera* camera) { mainCamera_ = camera; }

    // Runs CLASS.OPERATION on the first live behaviour of CLASS; false when
    // there is none or it has no such operation.
    bool RunOperation(const std::string& classDotOperation);
    // Presses a control by object name (both halves of a click).
    bool PressControl(const std::string& name);
    void ReleaseControl(const std::string& name);
    // A press on the control that was let go elsewhere: only its pressed look goes.
    void CancelControl(const std::string& name);

    // --- sequences ---------------------------------------------------------
    SequenceHandle StartSequence(Behaviour& owner, Sequence sequence);
    bool SequenceRunning(uint64_t id) const;
    void StopSequence(uint64_t id);
    size_t runningSequences() const;

    // --- used by components ------------------------------------------------
    void ComponentActivityChanged(Component& component, bool wasActiveAndEnabled);
    void ObjectActivityChanged(Object& object, bool wasActive);

private:
    friend class Object;
    friend class PrebuiltTrees;
    struct SequenceSlot {
        std::coroutine_handle<Sequence::promise_type> handle;
        ObjectHandle owner;
        uint64_t id = 0;
        uint64_t waitStartFrame = 0;
        double elapsed = 0;
        bool stopped = false;
    };
    struct BuildResult {
        std::vector<Object*> objects;  // in scene order
    };

    void RunPlatformPumps(double realDt);
    // The control a press by name reaches: under an overlay that takes input,
    // only the overlay's own.
    Object* FindControl(const std::string& name) const;
    void ApplyPlatformEvents();
    void RunFirstFrameSteps();
    void RunPhysics();
    void RunFrameTicks();
    void RunSequences();
    void RunAfterFrameTicks();
    // `sceneGoes`: a scene load's sweep, after which every scene id is given again.
    void SweepDestroyed(bool sceneGoes = false);
    void PerformSceneLoad();

    // Builds objects from their JSON (phase 1: objects and components;
    // phase 2: field values with references). `localIds` takes the ids of this tree.
    Object* BuildTree(const JsonNode& json, const std::string& file, Object* parent,
                      std::unordered_map<std::string, Object*>& localIds, std::vector<Object*>& built,
                      std::vector<std::string>& errors);
    void LoadTreeFields(const JsonNode& json, const std::string& file, Object* object,
                        const std::unordered_map<std::string, Object*>& localIds, std::vector<std::string>& errors);
    // LoadTreeFields for one object and its children, with the tree's context.
    void LoadObjectFields(const JsonNode& json, Object* object, LoadContext& ctx);
    // Copies `source` and its children under `parent` (a root when null), in
    // the order BuildTree makes objects; `ctx` and `pairs` get each copy.
    // Field values follow in CopyFields, once every object of the copy exists.
    Object* CopyTree(const Object& source, Object* parent, bool withSceneIds, CloneContext& ctx,
                     std::vector<std::pair<const Object*, Object*>>& pairs);
    void CopyFields(const std::vector<std::pair<const Object*, Object*>>& pairs, const CloneContext& ctx);
    // The content's trees, built on first use when the content came without them.
    const PrebuiltTrees& Trees();
    // A holder of prebuilt trees leaves the running engine current.
    void StepDownAsCurrent();
    void Register(Object* object);
    void RunCreationSteps(const std::vector<Object*>& objects);
    void CreateBehaviour(Behaviour& b);
    void DestroyNow(Object* object);
    // Resumes the sequence in `index`, and marks it when it has ended.
    void Resume(size_t index);
    void InsertBehaviour(Behaviour* b);
    std::vector<Behaviour*> OrderedBehaviours() const;
    // behaviours_ changed: takes each one's hooks again.
    void NoteBehaviourHooks();

    EngineConfig config_;
    std::shared_ptr<const Content> content_;
    std::shared_ptr<const PrebuiltTrees> trees_;
    std::unique_ptr<SavedStore> store_;
    std::unique_ptr<PhysicsWorld> physics_;
    Random random_;
    EventLog events_;
    Time time_;
    uint64_t frame_ = 0;
    int sceneLoads_ = 0;
    uint64_t nextCreationIndex_ = 1;
    uint64_t nextSequenceId_ = 1;

    std::vector<Object*> roots_;
    std::vector<std::unique_ptr<Object>> objects_;  // every live object
    mutable ComponentLists lists_;                  // live components by class, built when first asked for
    std::unordered_map<std::string, Object*> sceneIds_;  // entries are never erased: sceneIdSlots_ points at them
    // The entry of each id of the scene's trees, in the order a load copies them.
    std::vector<Object**> sceneIdSlots_;
    std::shared_ptr<const PrebuiltTrees> sceneIdSlotsOf_;  // the trees those are for
    CloneContext sceneCopies_;  // a scene load's; kept so that its room is kept
    // A scene load's and a sweep's working lists, kept for their room (each
    // taken out while in use, so a hook that clones or destroys is safe).
    std::vector<std::pair<const Object*, Object*>> loadPairs_;
    std::vector<Object*> loadBuilt_;
    std::vector<Object*> sweepGoing_;
    std::vector<Behaviour*> behaviours_;  // sorted by (execution order, creation)
    enum HookBits : uint8_t { kFrameHook = 1, kAfterFrameHook = 2, kPhysicsHook = 4 };
    // Which hooks of behaviours_[i] have bodies, read without touching the behaviour.
    std::vector<uint8_t> behaviourHooks_;
    std::vector<Behaviour*> newBehaviours_;
    std::vector<SequenceSlot> sequences_;
    std::deque<PlatformEvent> pendingEvents_;
    std::vector<PlatformEvent> currentEvents_;
    std::vector<Overlay> overlays_;
    std::vector<ContactEvent> contactEvents_;
    std::string pressedControl_;
    Camera* mainCamera_ = nullptr;
    bool primaryPressed_ = false;
    bool sceneLoadRequested_ = false;
    std::string sceneLoadReason_;
    bool quitRequested_ = false;
    bool destroyPending_ = false;
    double physicsAccumulator_ = 0;
    Engine* previousCurrent_ = nullptr;
};

template <class T>
std::vector<T*> Engine::FindAll() const {
    std::vector<T*> out;
    for (T* c : Each<T>()) out.push_back(c);
    return out;
}

template <class T>
T* Engine::FindFirst() const {
    for (T* c : Each<T>()) return c;
    return nullptr;
}

// Shortcuts for game code: the current engine's time, store and generator.
inline Engine& engine() { return Engine::Current(); }
inline double Dt() { return Engine::Current().time().dt; }
inline double RealDt() { return Engine::Current().time().realDt; }
inline double FixedDt() { return Engine::Current().time().fixedDt; }
inline SavedStore& Store() { return Engine::Current().store(); }
inline int32_t RandomInt(int32_t min, int32_t maxExclusive) { return Engine::Current().random().Int(min, maxExclusive); }
inline float RandomFloat(float min, float max) { return Engine::Current().random().Float(min, max); }
inline float Random01() { return Engine::Current().random().Float(0, 1); }

}  // namespace vt
