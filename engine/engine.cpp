/*
 * Runs the game: owns the objects, steps them through a fixed order of phases each frame, and
 * loads scenes by copying trees built once from the content. Content must be set before Start,
 * which makes the first load; after that RunFrame drives everything. Hooks may create, clone or
 * destroy at nearly any point, so changes are deferred: new behaviours wait in newBehaviours_,
 * destroyed objects are only marked until SweepDestroyed, stopped sequences are marked until their
 * sweep, and a scene load waits for the end of the frame. Presses are routed by the overlay that
 * currently takes input.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "engine/animator.h"
#include "engine/button.h"
#include "engine/camera.h"
#include "engine/contact_volume.h"

namespace vt {

using namespace std::string_view_literals;

namespace {
// The engine that Engine::Current returns. A new engine puts itself here and remembers the one
// before it, so nested engines behave like a stack.
Engine* g_current = nullptr;
std::vector<PlatformPump>& Pumps() {
    // Built on first use, so a pump registered by a static initialiser in another file finds the
    // list whatever order the files initialise in.
    static std::vector<PlatformPump> pumps;
    return pumps;
}
// The longest real time one frame may stand for. After a stall of 2 seconds the game moves on by a
// third of a second, which also bounds the physics steps of that frame.
constexpr double kMaxRealDt = 1.0 / 3.0;
// Forgives rounding in summed times: a sum that should equal a step or a wait but falls a hair
// short still counts as reached.
constexpr double kTimeEpsilon = 1e-9;

// The class table knows which components are behaviours; a dynamic_cast of
// every component at every load and contact costs more.
Behaviour* AsBehaviour(Component* c) {
    return c->classInfo().isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
}
}  // namespace

void RegisterPlatformPump(PlatformPump pump) { Pumps().push_back(std::move(pump)); }

// The config is passed on as a copy, not moved, because the other argument still reads storePath
// and the two are evaluated in no fixed order. An empty path gives a store made without a file
// path.
Engine::Engine(EngineConfig config)
    : Engine(config, config.storePath.empty() ? std::make_unique<SavedStore>()
                                              : std::make_unique<SavedStore>(config.storePath)) {}

Engine::Engine(EngineConfig config, std::unique_ptr<SavedStore> store)
    : config_(std::move(config)),
      store_(std::move(store)),
      physics_(std::make_unique<PhysicsWorld>()),
      random_(config_.seed) {
    // The destructor and StepDownAsCurrent put this engine back when this one ends.
    previousCurrent_ = g_current;
    g_current = this;
    events_.SetFrameSource([this] { return frame_; });
}

// Sequences go first, because destroying a coroutine runs the destructors of its locals, which may
// still refer to objects. Then every component is detached while all objects still exist, and only
// then are the objects freed.
Engine::~Engine() {
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    for (auto& o : objects_)
        for (auto& c : o->components()) c->OnDetach();
    objects_.clear();
    // Skipped when a newer engine is current, so ending an older one does not take its place away.
    if (g_current == this) g_current = previousCurrent_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running: construct a vt::Engine first");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// --- content -----------------------------------------------------------------

std::shared_ptr<const Content> Engine::ReadCheckedContent(const std::string& dir) {
    std::shared_ptr<Content> content = Content::Read(dir);
    // The scene and every template are built once, without creation steps,
    // so every field error is found before play starts; loads copy them.
    auto trees = std::make_shared<const PrebuiltTrees>(*content);
    // All errors of the scene and the templates are collected and thrown together, so one run
    // shows the whole list and not just the first.
    std::vector<std::string> errors = trees->AllErrors();
    if (!errors.empty()) throw ContentError(errors);
    content->trees = std::move(trees);
    return content;
}

void Engine::LoadContent() { UseContent(ReadCheckedContent(config_.contentDir)); }

// Shares content that may already carry its built trees, which spares this engine building them.
// With null content the trees are dropped too.
void Engine::UseContent(std::shared_ptr<const Content> content) {
    content_ = std::move(content);
    trees_ = content_ ? content_->trees : nullptr;
}

const PrebuiltTrees& Engine::Trees() {
    // Content that came without built trees gets them here on first use; errors found then are not
    // thrown but logged at each load or clone.
    if (!trees_) trees_ = std::make_shared<const PrebuiltTrees>(*content_);
    return *trees_;
}

void Engine::StepDownAsCurrent() {
    if (g_current == this) g_current = previousCurrent_;
    // Forgotten so that the destructor, which may run much later, cannot bring back an engine that
    // has ended since.
    previousCurrent_ = nullptr;
}

// Loads the scene at once instead of through LoadScene, so objects exist before the first
// RunFrame.
void Engine::Start() {
    assert(content_ && "call LoadContent() or UseContent() before Start()");
    sceneLoadReason_ = "start";
    PerformSceneLoad();
}

// --- the frame ------------------------------------------------------------------

void Engine::RunFrame(double measuredDt) {
    ++frame_;
    // Kept to report the change once at the end of the frame: a scale that is changed and set back
    // within the frame emits nothing.
    double scaleAtStart = time_.timeScale;

    // 1. Platform events: the stand-ins' callbacks, then input, controls,
    //    focus and pause, store writes.
    // a clock that steps back gives an empty frame, never a negative one
    double realDt = std::clamp(measuredDt, 0.0, kMaxRealDt);
    // Pumps run before the events are applied, so what they queue is handled in this same frame.
    // They get the real time even while the game is suspended.
    RunPlatformPumps(realDt);
    ApplyPlatformEvents();

    // Asked after the events, since one of them may have opened or closed the overlay. Game time,
    // real time, sequences and physics all stand still here, and a requested scene load stays
    // pending until a frame runs in full.
    if (gameSuspended()) {
        // A full-screen overlay covers the game: only the platform runs.
        time_.realDt = time_.dt = 0;
        if (onRender) onRender();
        store_->CommitFrame();
        return;
    }

    // 2. Time.
    time_.realDt = realDt;
    // Only dt follows the time scale: at scale 0.5 a real 0.02 s moves time by 0.01 and realTime
    // by 0.02.
    time_.dt = time_.realDt * time_.timeScale;
    time_.time += time_.dt;
    time_.realTime += time_.realDt;

    // 3. First-frame steps, in execution order, then creation order.
    RunFirstFrameSteps();

    // 4. Physics: whole fixed steps of scaled time; contacts after each step.
    RunPhysics();

    // 5. Frame ticks.
    RunFrameTicks();

    // 6. Timed sequences.
    RunSequences();

    // 7. After-frame ticks.
    RunAfterFrameTicks();

    // 8. Deferred removals.
    SweepDestroyed();

    // 9. Animation poses (both modes, so headless play matches), then render
    // and present (windowed only).
    StepAnimators(*this);
    if (onRender) onRender();

    // 10. A scene load requested during the frame.
    if (sceneLoadRequested_) PerformSceneLoad();

    // Comes after the scene load, so values stored by the new scene's creation steps belong to
    // this frame's commit.
    store_->CommitFrame();
    if (time_.timeScale != scaleAtStart) events_.Emit("timeScale", {{"value", time_.timeScale}});
}

void Engine::RunPlatformPumps(double realDt) {
    // An engine that only validates content gets no platform callbacks, just as it runs no
    // creation steps.
    if (config_.validationOnly) return;
    for (const PlatformPump& pump : Pumps()) pump(*this, realDt);
}

void Engine::ShowOverlay(Object* root, OverlayKind kind) {
    // Removing the root first keeps one entry per root and moves an overlay shown again to the end
    // of the list, which inputOverlay treats as the top.
    HideOverlay(root);
    overlays_.push_back({ObjectRef(root), kind});
}

// Also drops entries whose object no longer exists, so the list needs no notice when an overlay is
// destroyed. Hiding a root that is not listed is harmless.
void Engine::HideOverlay(Object* root) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [root](const Overlay& o) { return !o.root || o.root.get() == root; }),
                    overlays_.end());
}

// Searched from the newest entry back, so of two open dialogs the last one shown takes input.
// Panels are passed over, as are overlays whose object is inactive: switching the object off is
// enough to give input back.
Object* Engine::inputOverlay() const {
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((it->kind == OverlayKind::Dialog || it->kind == OverlayKind::FullScreen) && it->root &&
            it->root->ActiveInHierarchy())
            return it->root.get();
    return nullptr;
}

// Climbs from the object through its parents and returns the nearest active panel. Null input
// gives null, which ApplyPlatformEvents relies on when a control's name finds nothing.
Object* Engine::panelAround(const Object* object) const {
    for (const Object* o = object; o; o = o->parent())
        for (const Overlay& overlay : overlays_)
            if (overlay.kind == OverlayKind::Panel && overlay.root.get() == o && o->ActiveInHierarchy())
                return overlay.root.get();
    return nullptr;
}

// Looks at every entry, not just the top one: a dialog opened over a full-screen overlay leaves
// the game suspended.
bool Engine::gameSuspended() const {
    for (const Overlay& o : overlays_)
        if (o.kind == OverlayKind::FullScreen && o.root && o.root->ActiveInHierarchy()) return true;
    return false;
}

void Engine::ApplyPlatformEvents() {
    // A primary press lasts for one frame, so it is cleared before this frame's events can set it.
    primaryPressed_ = false;
    // Under an overlay that takes input, presses reach only its controls.
    Object* modal = inputOverlay();
    auto underModal = [this](const std::string& control) { return FindControl(control) != nullptr; };
    // The batch is moved aside first. A hook or callback that queues a new event adds to
    // pendingEvents_, which leaves this loop undisturbed and is handled in the next frame.
    currentEvents_.assign(pendingEvents_.begin(), pendingEvents_.end());
    pendingEvents_.clear();
    // Walks a copy of the ordered list, so a hook may clone or destroy. Activity is tested just
    // before each call, so a behaviour that an earlier hook switched off is left out. A disabled
    // behaviour on an active object is still told.
    auto eachCreated = [this](auto&& fn) {
        for (Behaviour* b : OrderedBehaviours())
            if (b->created_ && !b->object().destroyPending() && b->object().ActiveInHierarchy()) fn(*b);
    };
    for (const PlatformEvent& e : currentEvents_) {
        using K = PlatformEvent::Kind;
        if (onInputEvent && e.kind != K::Callback) onInputEvent(e);
        switch (e.kind) {
            case K::PrimaryPress:
                if (!modal) primaryPressed_ = true;
                break;
            case K::ControlPress:
                if (modal) {
                    if (underModal(e.name))
                        PressControl(e.name);
                    else
                        events_.Emit("controlMissed", {{"name", e.name}, {"reason", "covered"}});
                    break;
                }
                // A press on a control also counts as a press on the game, unless the control lies
                // in a panel. A name that finds no control counts as well, and PressControl then
                // reports the miss.
                if (!panelAround(FindControl(e.name))) primaryPressed_ = true;
                PressControl(e.name);
                break;
            case K::ControlRelease: ReleaseControl(e.name); break;
            case K::ControlCancel: CancelControl(e.name); break;
            case K::Operation:
                // Operations name a class, not a control, so an overlay does not hold them back.
                if (!RunOperation(e.name)) events_.Log("no live behaviour runs operation " + e.name);
                break;
            case K::FocusLost:
                // The hooks run before the flush, so what they save on losing focus reaches the
                // disk with it. Pause keeps the same order.
                eachCreated([](Behaviour& b) { b.OnFocus(false); });
                store_->Flush();
                break;
            case K::FocusGained: eachCreated([](Behaviour& b) { b.OnFocus(true); }); break;
            case K::Pause:
                eachCreated([](Behaviour& b) { b.OnPause(true); });
                store_->Flush();
                break;
            case K::Resume: eachCreated([](Behaviour& b) { b.OnPause(false); }); break;
            case K::Quit:
                // Only sets the flag; the rest of this frame still runs.
                quitRequested_ = true;
                store_->Flush();
                break;
            case K::StoreSetInt: store_->SetInt(e.name, e.number); break;
            case K::StoreSetString: store_->SetString(e.name, e.text); break;
            case K::StoreDelete: store_->DeleteKey(e.name); break;
            case K::Callback:
                if (e.callback) e.callback();
                break;
        }
    }
}

namespace {
// Execution order of the class, then creation order.
bool RunsBefore(const Behaviour* a, const Behaviour* b) {
    int oa = a->classInfo().executionOrder, ob = b->classInfo().executionOrder;
    // A lower number runs earlier whatever the age: order -10 with index 900 comes before order 0
    // with index 3. Registered components have distinct indices, so no two tie and the order is
    // the same in every run.
    if (oa != ob) return oa < ob;
    return a->creationIndex() < b->creationIndex();
}
}  // namespace

// Returns a list of its own, which callers can walk while hooks add behaviours. Neither member
// list is changed.
std::vector<Behaviour*> Engine::OrderedBehaviours() const {
    // behaviours_ is kept sorted; only the few new ones need sorting, then a
    // merge (a clone each frame must not cost a sort of the whole scene).
    std::vector<Behaviour*> fresh = newBehaviours_;
    std::sort(fresh.begin(), fresh.end(), RunsBefore);
    std::vector<Behaviour*> all;
    all.reserve(behaviours_.size() + fresh.size());
    std::merge(behaviours_.begin(), behaviours_.end(), fresh.begin(), fresh.end(), std::back_inserter(all), RunsBefore);
    return all;
}

// Only queues the behaviour. The tick loops index behaviours_ while hooks run, so it must not grow
// under them; RunFirstFrameSteps merges the queue in.
void Engine::InsertBehaviour(Behaviour* b) { newBehaviours_.push_back(b); }

// Keeps one byte of hook flags per entry of behaviours_, at the same index, so a tick loop passes
// over classes without that hook without touching the object. It must run after every change to
// behaviours_, or the flags would belong to other behaviours.
void Engine::NoteBehaviourHooks() {
    behaviourHooks_.resize(behaviours_.size());
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        const ClassInfo& c = behaviours_[i]->classInfo();
        behaviourHooks_[i] = static_cast<uint8_t>((c.hasOnFrame ? kFrameHook : 0) |
                                                  (c.hasOnAfterFrame ? kAfterFrameHook : 0) |
                                                  (c.hasOnPhysics ? kPhysicsHook : 0));
    }
}

namespace {
// Asked right before each tick, because an earlier tick in the same loop may have destroyed or
// disabled this behaviour. Nothing ticks before its first-frame step has run.
bool Ticks(const Behaviour* b) {
    return b->firstFrameDone() && !b->object().destroyPending() && b->IsActiveAndEnabled();
}
}  // namespace

void Engine::RunFirstFrameSteps() {
    // Behaviours cloned during this phase get theirs in the same phase.
    for (int pass = 0; pass < 64; ++pass) {
        // Each pass merges what the pass before it created. The limit of 64 passes stops a step
        // that keeps cloning itself from hanging the frame; behaviours still queued then get their
        // turn next frame.
        if (!newBehaviours_.empty()) {
            behaviours_ = OrderedBehaviours();
            newBehaviours_.clear();
            NoteBehaviourHooks();
        }
        bool any = false;
        size_t count = behaviours_.size();
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = behaviours_[i];
            // One that is inactive or disabled is passed over, not given up: it gets its step in
            // the first frame that finds it active and enabled.
            if (b->firstFrameDone_ || !b->created_ || b->object().destroyPending() || !b->IsActiveAndEnabled())
                continue;
            // Set before the call, so the step runs at most once even if it leads back here.
            b->firstFrameDone_ = true;
            any = true;
            b->OnFirstFrame();
        }
        if (!any && newBehaviours_.empty()) break;
        if (newBehaviours_.empty()) break;
    }
}

void Engine::RunPhysics() {
    // Frames rarely hold a whole number of steps, so the rest is carried over. With a fixedDt of
    // 0.02, a dt of 0.05 gives two steps and leaves 0.01; the next 0.05 then gives three.
    physicsAccumulator_ += time_.dt;
    while (physicsAccumulator_ + kTimeEpsilon >= time_.fixedDt) {
        physicsAccumulator_ -= time_.fixedDt;
        time_.inPhysicsStep = true;
        // Before the step, so what the hooks set is in place when the world moves. Behaviours
        // created here are not in behaviours_ yet and wait for their first-frame step.
        size_t count = behaviours_.size();
        for (size_t i = 0; i < count; ++i)
            if ((behaviourHooks_[i] & kPhysicsHook) && Ticks(behaviours_[i])) behaviours_[i]->OnPhysics();
        // One buffer serves every step, so it is emptied to keep the last step's contacts from
        // being delivered twice.
        contactEvents_.clear();
        physics_->Step(static_cast<float>(time_.fixedDt), contactEvents_);
        for (const ContactEvent& ev : contactEvents_) {
            Object& owner = ev.self->object();
            // An earlier contact of the same step may have destroyed or switched off this object,
            // which then hears no more. The other side is not tested: it may be marked for
            // removal, but it exists until the sweep.
            if (owner.destroyPending() || !owner.ActiveInHierarchy()) continue;
            for (auto& c : owner.components()) {
                Behaviour* b = AsBehaviour(c.get());
                // Contacts need a created behaviour, not an enabled one, so a disabled behaviour
                // still hears them.
                if (!b || !b->created_) continue;
                if (ev.begin)
                    b->OnContactBegin(*ev.other);
                else
                    b->OnContactStay(*ev.other);
            }
        }
        time_.inPhysicsStep = false;
    }
    // The epsilon can let a step start a hair early, which leaves a tiny negative rest.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

void Engine::RunFrameTicks() {
    // Hooks cannot change behaviours_ during the loop: additions are queued, and removals wait for
    // SweepDestroyed.
    size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i)
        if ((behaviourHooks_[i] & kFrameHook) && Ticks(behaviours_[i])) behaviours_[i]->OnFrame();
}

void Engine::RunAfterFrameTicks() {
    size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i)
        if ((behaviourHooks_[i] & kAfterFrameHook) && Ticks(behaviours_[i])) behaviours_[i]->OnAfterFrame();
}

// --- sequences ------------------------------------------------------------------

SequenceHandle Engine::StartSequence(Behaviour& owner, Sequence sequence) {
    // With an owner that is inactive or going, the sequence is never resumed and the caller gets
    // an empty handle.
    if (owner.object().destroyPending() || !owner.object().ActiveInHierarchy()) return {};
    SequenceSlot slot;
    // From here the slot owns the coroutine, and Resume or one of the sweeps must destroy it.
    slot.handle = sequence.Release();
    // Stored as a handle, not a pointer, so RunSequences can tell that the owner has been freed.
    slot.owner = owner.object().handle();
    slot.id = nextSequenceId_++;
    slot.waitStartFrame = frame_;
    uint64_t id = slot.id;
    sequences_.push_back(std::move(slot));
    // Runs the sequence up to its first wait before the caller goes on. It may even finish here;
    // the returned id then simply reads as not running.
    Resume(sequences_.size() - 1);
    return SequenceHandle(id);
}

size_t Engine::runningSequences() const {
    return static_cast<size_t>(
        std::count_if(sequences_.begin(), sequences_.end(), [](const SequenceSlot& s) { return !s.stopped && s.handle; }));
}

bool Engine::SequenceRunning(uint64_t id) const {
    for (const auto& s : sequences_)
        if (s.id == id) return !s.stopped && s.handle;
    return false;
}

// Only marks the slot, because a sequence may stop itself, and destroying a coroutine while it
// runs is undefined. RunSequences destroys it in its sweep. An unknown id does nothing.
void Engine::StopSequence(uint64_t id) {
    for (auto& s : sequences_)
        if (s.id == id) s.stopped = true;
}

void Engine::Resume(size_t index) {
    // The handle is copied out because the slot may have moved by the time resume returns.
    std::coroutine_handle<Sequence::promise_type> handle = sequences_[index].handle;
    handle.resume();
    // the sequence may have started others, which can move the list
    SequenceSlot& slot = sequences_[index];
    if (handle.done()) {
        // A finished coroutine is destroyed at once, and its empty handle tells the sweep that
        // only the slot is left to remove.
        slot.handle.destroy();
        slot.handle = {};
        slot.stopped = true;
        return;
    }
    // The next wait starts now, with nothing elapsed, whatever the last one overshot.
    slot.waitStartFrame = frame_;
    slot.elapsed = 0;
}

void Engine::RunSequences() {
    // Sequences started during this pass have already run to their first wait, so they are left
    // for the next frame.
    size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceSlot& s = sequences_[i];
        if (s.stopped || !s.handle) continue;
        Object* owner = handles::Resolve(s.owner);
        // An owner that is gone, going or inactive ends the sequence for good; activating the
        // owner again does not bring it back.
        if (!owner || owner->destroyPending() || !owner->ActiveInHierarchy()) {
            s.stopped = true;
            continue;
        }
        // A wait begun in frame 10 is first looked at in frame 11. Without this, a sequence
        // started by a frame tick would be charged the time of a frame that was already under way.
        if (s.waitStartFrame >= frame_) continue;  // a wait lasts at least until the next frame
        const SequenceWait& w = s.handle.promise().wait;
        bool over = false;
        switch (w.kind) {
            case SequenceWait::Kind::NextFrame: over = true; break;
            case SequenceWait::Kind::ScaledSeconds:
                // Whole frames are counted: a wait of 0.05 s at a dt of 0.02 ends in the third
                // frame, at 0.06. At time scale 0 this wait does not move, while one in real
                // seconds does.
                s.elapsed += time_.dt;
                over = s.elapsed + kTimeEpsilon >= w.seconds;
                break;
            case SequenceWait::Kind::RealSeconds:
                s.elapsed += time_.realDt;
                over = s.elapsed + kTimeEpsilon >= w.seconds;
                break;
            // A missing condition counts as met, so such a wait costs one frame instead of lasting
            // forever.
            case SequenceWait::Kind::Until: over = !w.condition || w.condition(); break;
        }
        if (over) Resume(i);
    }
    // sweep ended sequences (mark, then sweep)
    bool anyEnded = false;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        SequenceSlot& s = sequences_[i];
        if (!s.stopped) continue;
        anyEnded = true;
        if (s.handle) {
            // The slot gives up the handle before the destroy, because destructors of the
            // coroutine's locals run there and may stop or start sequences. For the same reason
            // the slot is not used afterwards.
            std::coroutine_handle<Sequence::promise_type> ended = s.handle;
            s.handle = {};
            ended.destroy();
        }
    }
    if (anyEnded)
        sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                        [](const SequenceSlot& s) { return s.stopped && !s.handle; }),
                         sequences_.end());
}

// --- objects ----------------------------------------------------------------------

Object* Engine::CreateObject(const std::string& name) {
    auto o = std::make_unique<Object>(this);
    Object* raw = o.get();
    raw->name = name;
    raw->creationIndex = nextCreationIndex_++;
    objects_.push_back(std::move(o));
    roots_.push_back(raw);
    return raw;
}

// First half of building from JSON: makes the objects and their components but reads no component
// fields, because a reference may name an object further on. LoadTreeFields does that once the
// tree is whole. Parents enter `built` before their children, and JSON that is not an object
// yields null and no entry.
Object* Engine::BuildTree(const JsonNode& json, const std::string& file, Object* parent,
                          std::unordered_map<std::string, Object*>& localIds, std::vector<Object*>& built,
                          std::vector<std::string>& errors) {
    if (!json.IsObject()) return nullptr;
    auto owned = std::make_unique<Object>(this);
    Object* o = owned.get();
    o->creationIndex = nextCreationIndex_++;
    objects_.push_back(std::move(owned));
    // one walk over the keys instead of a search for each
    const JsonNode *id = nullptr, *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr,
                   *rotation = nullptr, *scale = nullptr, *components = nullptr, *children = nullptr;
    for (const JsonMember& m : json.members()) {
        switch (ObjectKeyOf(m.key)) {
            case ObjectKey::Id: id = &m.value; break;
            case ObjectKey::Name: name = &m.value; break;
            case ObjectKey::Tag: tag = &m.value; break;
            case ObjectKey::Active: active = &m.value; break;
            case ObjectKey::Position: position = &m.value; break;
            case ObjectKey::Rotation: rotation = &m.value; break;
            case ObjectKey::Scale: scale = &m.value; break;
            case ObjectKey::Components: components = &m.value; break;
            case ObjectKey::Children: children = &m.value; break;
            case ObjectKey::Unknown: break;
        }
    }
    if (id && id->IsString()) {
        o->sceneId = SceneId(id->AsString());
        // If an id is repeated within a tree, the later object takes the entry.
        localIds[o->sceneId] = o;
    }
    // Without a name, the object goes by its scene id.
    o->name = ObjectName::FromContent(name && name->IsString() ? name->AsString() : std::string_view(o->sceneId.str()));
    if (tag && tag->IsString()) o->tag = tag->AsString();
    if (active && active->IsBool()) o->activeSelf_ = active->AsBool();
    auto vec = [](const JsonNode* a, Vec3 def) {
        // Anything but three numbers gives the whole default, never a mix: a scale of [2, "x", 2]
        // becomes 1, 1, 1.
        if (!a || !a->IsArray() || a->size() != 3) return def;
        std::span<const JsonNode> x = a->items();
        for (const JsonNode& n : x)
            if (!n.IsNumber()) return def;
        return Vec3(x[0].AsNumber<float>(), x[1].AsNumber<float>(), x[2].AsNumber<float>());
    };
    o->localPosition_ = vec(position, Vec3(0));
    o->localRotation_ = FromEuler(vec(rotation, Vec3(0)));
    o->localScale_ = vec(scale, Vec3(1));
    o->MarkTransformDirty();
    o->parent_ = parent;
    Object::ActivityMoved();
    if (parent)
        parent->children_.push_back(o);
    else
        roots_.push_back(o);
    built.push_back(o);
    if (components && components->IsArray()) {
        for (const JsonNode& cj : components->items()) {
            std::optional<std::string_view> typeName = cj.FindString("type");
            if (!typeName) continue;
            const ClassInfo* info = ClassRegistry::Get().Find(*typeName);
            // An asset class is refused as well, since the cast below holds only for components.
            // The skipped entry leaves no gap, so LoadObjectFields has to skip by the same test.
            if (!info || info->isAsset) {
                errors.push_back(file + ": object '" + (o->sceneId.empty() ? o->name : o->sceneId.str()) +
                                 "': unknown class '" + std::string(*typeName) + "'");
                continue;
            }
            std::unique_ptr<Reflected> r = info->create();
            auto* c = static_cast<Component*>(r.release());
            o->Add(std::unique_ptr<Component>(c));
        }
    }
    if (children && children->IsArray())
        for (const JsonNode& child : children->items()) BuildTree(child, file, o, localIds, built, errors);
    return o;
}

// Second half of building from JSON: reads the fields of a tree that BuildTree made from the same
// JSON.
void Engine::LoadTreeFields(const JsonNode& json, const std::string& file, Object* o,
                            const std::unordered_map<std::string, Object*>& localIds,
                            std::vector<std::string>& errors) {
    // One context for the whole tree: start-up loads thousands of objects.
    LoadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    std::string key;  // the maps' keys are strings: one buffer for every lookup
    ctx.findObject = [&](std::string_view id) -> Object* {
        // The tree's own ids are tried before the scene's, so a template that uses an id also
        // found in the scene refers to its own object.
        key.assign(id);
        auto it = localIds.find(key);
        if (it != localIds.end()) return it->second;
        auto jt = sceneIds_.find(key);
        return jt == sceneIds_.end() ? nullptr : jt->second;
    };
    ctx.findTemplate = [this](std::string_view id) { return content_->FindTemplate(id); };
    ctx.findAsset = [this](std::string_view id) { return content_->FindAsset(id); };
    LoadObjectFields(json, o, ctx);
}

void Engine::LoadObjectFields(const JsonNode& json, Object* o, LoadContext& ctx) {
    ctx.objectId = o->sceneId.empty() ? o->name : o->sceneId.str();
    if (const JsonNode* components = json.Find("components"); components && components->IsArray()) {
        size_t ci = 0;
        for (const JsonNode& cj : components->items()) {
            std::optional<std::string_view> type = cj.FindString("type");
            if (!type) continue;
            const ClassInfo* info = ClassRegistry::Get().Find(*type);
            // Advances ci only for entries BuildTree made a component for. With types A, unknown,
            // B the components are A and B, and B's fields go to index 1, not 2.
            if (!info || info->isAsset || ci >= o->components().size()) continue;
            Component& c = *o->components()[ci++];
            ctx.fieldPath.assign(1, info->name);
            // "type" is skipped by the field list; "enabled" belongs to every component
            if (const JsonNode* enabled = cj.Find("enabled")) {
                if (!enabled->IsBool())
                    FieldError(ctx, "enabled", "expected a bool, got " + JsonTypeName(*enabled));
                else
                    c.enabled_ = enabled->AsBool();
            }
            info->LoadFields(c, cj, ctx, "enabled");
        }
    }
    if (const JsonNode* children = json.Find("children"); children && children->IsArray()) {
        size_t i = 0;
        for (const JsonNode& child : children->items()) {
            // BuildTree made nothing for such an entry, so i stays where it is and the later
            // children keep their own JSON.
            if (!child.IsObject()) continue;
            if (i < o->children().size()) LoadObjectFields(child, o->children()[i], ctx);
            ++i;
        }
    }
}

// Attaches the components and queues the behaviours. It comes after the fields are filled, so
// OnAttach sees real values, and before the creation steps. The indices given here decide the
// order among behaviours of equal execution order.
void Engine::Register(Object* o) {
    for (auto& c : o->components()) {
        c->creationIndex_ = nextCreationIndex_++;
        c->OnAttach();
        if (Behaviour* b = AsBehaviour(c.get())) InsertBehaviour(b);
    }
}

void Engine::CreateBehaviour(Behaviour& b) {
    if (b.created_) return;
    // Set before the hook, so an OnCreate that switches its own object off and on again does not
    // run twice.
    b.created_ = true;
    b.OnCreate();
}

void Engine::RunCreationSteps(const std::vector<Object*>& objects) {
    if (config_.validationOnly) return;
    for (Object* o : objects) {
        // Tested as each object's turn comes, since an earlier creation step may have destroyed or
        // deactivated it.
        if (o->destroyPending() || !o->ActiveInHierarchy()) continue;  // an inactive object is created on activation
        // Indexed, with the size read each time, because OnCreate may add components to its own
        // object. A disabled behaviour is created too; only its ticks wait.
        for (size_t i = 0; i < o->components().size(); ++i)
            if (Behaviour* b = AsBehaviour(o->components()[i].get())) CreateBehaviour(*b);
    }
}

// Copies a template into the live scene, with its own place or the one given. The order matters:
// all objects first, then fields, then registration, then creation steps, so a creation step can
// follow any reference within the clone.
Object* Engine::Clone(const Template& original, Vec3* position, Quat* rotation) {
    if (const PrebuiltTrees::BuiltTemplate* prebuilt = content_ ? Trees().Find(original) : nullptr) {
        if (!prebuilt->root) return nullptr;
        CloneContext ctx;
        // the template's references to scene objects reach the live ones
        ctx.outside = [this](const Object* o) { return o->sceneId.empty() ? nullptr : FindBySceneId(o->sceneId); };
        std::vector<std::pair<const Object*, Object*>> pairs;
        ctx.copies.Reserve(prebuilt->objectCount);
        pairs.reserve(prebuilt->objectCount);
        // The copies keep the template's ids but are not entered in sceneIds_, so FindBySceneId
        // does not return a clone.
        Object* root = CopyTree(*prebuilt->root, nullptr, true, ctx, pairs);
        // Replaces the template's own place before any hook runs, so OnAttach and OnCreate already
        // see the final one.
        if (position) root->localPosition_ = *position;
        if (rotation) root->localRotation_ = *rotation;
        root->MarkTransformDirty();
        CopyFields(pairs, ctx);
        for (const auto& e : prebuilt->errors) events_.Log("clone error: " + e);
        std::vector<Object*> built;
        for (auto& p : pairs) built.push_back(p.second);
        for (Object* o : built) Register(o);
        RunCreationSteps(built);
        return root;
    }
    // a template made outside the content (tests): built from its JSON
    std::unordered_map<std::string, Object*> local;
    std::vector<Object*> built;
    std::vector<std::string> errors;
    if (!original.root) return nullptr;
    Object* root = BuildTree(*original.root, original.file, nullptr, local, built, errors);
    if (!root) return nullptr;
    if (position) root->localPosition_ = *position;
    if (rotation) root->localRotation_ = *rotation;
    root->MarkTransformDirty();
    LoadTreeFields(*original.root, original.file, root, local, errors);
    for (const auto& e : errors) events_.Log("clone error: " + e);
    for (Object* o : built) Register(o);
    RunCreationSteps(built);
    return root;
}

// Copies objects and bare components, parents before children, and notes each source with its
// copy. Component fields stay at their defaults until CopyFields. Scenes, templates and live
// objects all come through here.
Object* Engine::CopyTree(const Object& src, Object* parent, bool withSceneIds, CloneContext& ctx,
                         std::vector<std::pair<const Object*, Object*>>& pairs) {
    auto owned = std::make_unique<Object>(this);
    Object* o = owned.get();
    o->creationIndex = nextCreationIndex_++;
    objects_.push_back(std::move(owned));
    if (withSceneIds) o->sceneId = src.sceneId;
    o->name = src.name;
    o->tag = src.tag;
    o->activeSelf_ = src.activeSelf_;
    o->localPosition_ = src.localPosition_;
    o->localRotation_ = src.localRotation_;
    o->localScale_ = src.localScale_;
    o->MarkTransformDirty();
    o->parent_ = parent;
    Object::ActivityMoved();
    if (parent)
        parent->children_.push_back(o);
    else
        roots_.push_back(o);
    o->children_.reserve(src.children().size());
    o->components_.reserve(src.components().size());
    for (const auto& c : src.components()) {
        // Created in the source's order, which CopyFields relies on when it matches components by
        // index.
        auto* nc = static_cast<Component*>(c->classInfo().create().release());
        nc->enabled_ = c->enabled_;
        o->Add(std::unique_ptr<Component>(nc));
    }
    // Lets CopyFields turn a reference to the source into one to its copy.
    ctx.copies.Put(&src, o);
    pairs.emplace_back(&src, o);
    for (const Object* child : src.children()) CopyTree(*child, o, withSceneIds, ctx, pairs);
    return o;
}

// Runs only when the whole tree has been copied: a component of the first child may refer to the
// last one, whose copy must already be in ctx.copies.
void Engine::CopyFields(const std::vector<std::pair<const Object*, Object*>>& pairs, const CloneContext& ctx) {
    for (const auto& [src, dst] : pairs)
        for (size_t i = 0; i < src->components().size(); ++i)
            src->components()[i]->classInfo().CloneFields(*src->components()[i], *dst->components()[i], ctx);
}

// Copies a live object as it is now, not as its template was. Given a parent, the copy keeps the
// original's local place under it.
Object* Engine::Clone(Object& original, Object* parent) {
    CloneContext ctx;
    std::vector<std::pair<const Object*, Object*>> pairs;
    // Without scene ids, since the id belongs to the original, which is still there.
    Object* root = CopyTree(original, parent, false, ctx, pairs);
    if (!parent) {
        // at the original's world place, without parent
        root->localPosition_ = original.Position();
        root->localRotation_ = original.Rotation();
        root->localScale_ = original.LossyScale();
        root->MarkTransformDirty();
    }
    CopyFields(pairs, ctx);
    std::vector<Object*> built;
    for (auto& p : pairs) built.push_back(p.second);
    for (Object* o : built) Register(o);
    RunCreationSteps(built);
    return root;
}

// Marks the whole subtree and frees nothing, so pointers stay valid for the rest of the frame. The
// marks also stop ticks and name lookups at once. Null or an object already marked is ignored.
void Engine::Destroy(Object* object) {
    if (!object || object->destroyPending_) return;
    std::function<void(Object*)> mark = [&](Object* o) {
        o->destroyPending_ = true;
        for (Object* c : o->children_) mark(c);
    };
    mark(object);
    destroyPending_ = true;
}

// Works on the whole tree that the object belongs to, from its root down, because PerformSceneLoad
// keeps or drops whole trees by the root's flag.
void Engine::KeepAlive(Object* object) {
    if (!object) return;
    Object* root = object;
    while (root->parent_) root = root->parent_;
    std::function<void(Object*)> keep = [&](Object* o) {
        o->keptAlive_ = true;
        for (Object* c : o->children_) keep(c);
    };
    keep(root);
}

// Gives one object's active behaviours their OnDeactivate. It frees nothing and does not visit
// children, which are marked themselves and get their own call from SweepDestroyed.
void Engine::DestroyNow(Object* o) {
    for (auto& c : o->components()) {
        if (Behaviour* b = AsBehaviour(c.get()))
            if (b->created_ && b->IsActiveAndEnabled() && !config_.validationOnly) b->OnDeactivate();
    }
}

void Engine::SweepDestroyed(bool sceneGoes) {
    if (!destroyPending_) return;
    // A deactivation hook may destroy, clone or create objects, so the hooks
    // run over a list taken before them, until no new object is marked. Then
    // sweep.
    for (;;) {
        // Cleared before the hooks, so a Destroy made by one of them sets it again.
        destroyPending_ = false;
        // Taken out of the member to reuse its room, and handed back after the hooks.
        std::vector<Object*> going = std::move(sweepGoing_);
        going.clear();
        // removalNoticed_ gives each object its notice once, although objects noticed in an
        // earlier pass are still in the list.
        for (auto& o : objects_)
            if (o->destroyPending_ && !o->removalNoticed_) going.push_back(o.get());
        bool none = going.empty();
        for (Object* o : going) {
            o->removalNoticed_ = true;
            DestroyNow(o);
        }
        sweepGoing_ = std::move(going);
        if (none) break;
    }
    // From here no deactivation hooks run. Every list that holds plain pointers drops the marked
    // objects before objects_ frees them.
    auto gone = [](Behaviour* b) { return b->object().destroyPending(); };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), gone), behaviours_.end());
    NoteBehaviourHooks();
    newBehaviours_.erase(std::remove_if(newBehaviours_.begin(), newBehaviours_.end(), gone), newBehaviours_.end());
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](Object* o) { return o->destroyPending_; }),
                 roots_.end());
    for (auto& o : objects_) {
        if (!o->destroyPending_) continue;
        // A parent that is going needs no tidying, as its child list goes with it.
        if (o->parent_ && !o->parent_->destroyPending_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o.get()), siblings.end());
        }
        if (mainCamera_ && &static_cast<Component*>(mainCamera_)->object() == o.get()) mainCamera_ = nullptr;
        for (auto& c : o->components()) {
            c->OnDetach();
            if (!sceneGoes) lists_.Removing(*c);
        }
        // a scene load gives every id its new object at once
        if (!sceneGoes && !o->sceneId.empty()) {
            auto it = sceneIds_.find(o->sceneId);
            // The entry is emptied, not erased, because sceneIdSlots_ holds pointers into the map.
            // The test for this very object matters since a template clone may carry the same id
            // as a scene object, and its removal must leave that entry alone.
            if (it != sceneIds_.end() && it->second == o.get()) it->second = nullptr;
        }
    }
    if (sceneGoes) lists_.RemovingAll();
    lists_.Sweep();
    // Frees the objects; from here only handles can tell that they are gone.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyPending_; }),
                   objects_.end());
}

// Replaces the scene. It runs from Start or at the end of a frame, when no hook or sequence is in
// the middle of its work, so sequences can be destroyed outright here instead of being marked.
void Engine::PerformSceneLoad() {
    // Cleared first, so a LoadScene made by a new object's hook counts as a new request and is
    // served at the end of the next full frame.
    sceneLoadRequested_ = false;
    // No disk sync here: every commit is already in the WAL, which a killed
    // process keeps; pause, focus loss and quit make the store durable.
    // a scene load stops every timed sequence
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    // every object goes except those kept alive
    for (auto& o : objects_) {
        // whole trees stay or go: a child parented later under a kept root stays too
        const Object* root = o.get();
        while (root->parent_) root = root->parent_;
        if (!root->keptAlive_) o->destroyPending_ = true;
    }
    // Set by hand because the loop above marks objects directly, and SweepDestroyed returns at
    // once without it.
    destroyPending_ = true;
    SweepDestroyed(true);

    ++sceneLoads_;
    // the scene's trees are copied from those built once from its files
    const PrebuiltTrees& trees = Trees();
    CloneContext& ctx = sceneCopies_;
    // The copies of the last load have been freed or belong to kept trees, so none may serve as a
    // target for the new references.
    ctx.copies.Clear();
    // The lists keep their room from load to load: a block this large taken
    // afresh makes the allocator gather every small free block first.
    std::vector<std::pair<const Object*, Object*>> pairs = std::move(loadPairs_);
    pairs.clear();
    ctx.copies.Reserve(trees.sceneObjectCount());
    pairs.reserve(trees.sceneObjectCount());
    objects_.reserve(objects_.size() + trees.sceneObjectCount());
    for (const Object* root : trees.sceneRoots())
        if (root) CopyTree(*root, nullptr, true, ctx, pairs);
    // Every load of the same trees has the same ids: their entries stay in
    // the map (an object that goes leaves its entry pointing at nothing), and
    // the load fills them through pointers taken at the first load. Entries
    // of other trees are emptied once, when the trees change.
    if (sceneIdSlotsOf_ != trees_) {
        for (auto& entry : sceneIds_) entry.second = nullptr;
        sceneIdSlots_.clear();
        // Stores one pointer per object with an id, in the order CopyTree visits them. That order
        // depends only on the trees, so it holds for every later load of the same ones.
        for (const auto& [src, o] : pairs)
            if (!o->sceneId.empty()) sceneIdSlots_.push_back(&sceneIds_[o->sceneId]);
        sceneIdSlotsOf_ = trees_;
    }
    std::vector<Object*> built = std::move(loadBuilt_);
    built.clear();
    built.reserve(pairs.size());
    size_t slot = 0;
    for (const auto& [src, o] : pairs) {
        // Advances only for objects with an id, as when the slots were gathered: for ids a, none,
        // b the slots are 0 for a and 1 for b. The new object also takes over the id from a kept
        // one. Done before any hook, so FindBySceneId works in all of them.
        if (!o->sceneId.empty()) *sceneIdSlots_[slot++] = o;
        built.push_back(o);
    }
    CopyFields(pairs, ctx);
    for (const auto& e : trees.sceneErrors()) events_.Log("scene error: " + e);
    for (Object* o : built) Register(o);
    // creation steps only after every object has its values and references
    RunCreationSteps(built);
    // Hands the buffers back for the next load. Their pointers are stale by then, which is why
    // both are cleared before use.
    loadPairs_ = std::move(pairs);
    loadBuilt_ = std::move(built);
    if (events_.wanted()) events_.Emit("sceneLoad", {{"reason", sceneLoadReason_}, {"sceneLoads", sceneLoads_}});
    // the scene-load notice
    if (!config_.validationOnly)
        for (Behaviour* b : OrderedBehaviours())
            if (b->created_ && !b->object().destroyPending()) b->OnSceneLoaded();
}

// Only notes the request. The current scene goes on to the end of the frame, so the caller's
// object is still there when this returns.
void Engine::LoadScene(const std::string& reason) {
    if (sceneLoadRequested_) return;  // the first request of a frame wins
    sceneLoadRequested_ = true;
    sceneLoadReason_ = reason;
}

// A negative scale becomes 0, which stands still; time does not run backwards. NaN also gives 0,
// because std::max keeps its first argument when the comparison fails.
void Engine::SetTimeScale(double scale) { time_.timeScale = std::max(0.0, scale); }

// --- activity ---------------------------------------------------------------------

void Engine::ComponentActivityChanged(Component& component, bool wasActiveAndEnabled) {
    (void)component;
    (void)wasActiveAndEnabled;
}

// Called after the change, with the activity from before it. Activation runs creation steps that
// were put off while the object was inactive; deactivation tells the created, enabled behaviours
// and ends the sequences.
void Engine::ObjectActivityChanged(Object& object, bool wasActive) {
    if (config_.validationOnly) return;
    bool nowActive = object.ActiveInHierarchy();
    // walk the subtree whose activity followed this one
    std::function<void(Object&)> walk = [&](Object& o) {
        // A child that is itself switched off was inactive before and still is, so its whole
        // branch hears nothing. The object that changed is exempt, since its own flag may be what
        // was switched.
        if (!o.activeSelf_ && &o != &object) return;  // stayed inactive
        for (auto& c : o.components()) {
            Behaviour* b = AsBehaviour(c.get());
            if (!b) {
                // engine components (a contact volume ends its contacts) hear of it too
                if (c->enabled()) c->EnabledChanged(wasActive);
                continue;
            }
            if (nowActive) {
                // Does nothing for a behaviour created earlier, so switching an object off and on
                // does not repeat OnCreate.
                CreateBehaviour(*b);
            } else if (wasActive && b->created_ && b->enabled()) {
                b->OnDeactivate();
            }
        }
        for (Object* child : o.children_) walk(*child);
    };
    walk(object);
    // Deactivation ends the sequences of the objects that went inactive, even
    // if they are active again before the next sequence phase. Only marked:
    // one of them may be the sequence running now.
    if (wasActive && !nowActive)
        for (auto& s : sequences_) {
            Object* owner = handles::Resolve(s.owner);
            if (!owner || !owner->ActiveInHierarchy()) s.stopped = true;
        }
}

// --- lookups ----------------------------------------------------------------------

Object* Engine::FindByName(const std::string& name) const {
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->name == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

Object* Engine::FindByTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::vector<Object*> Engine::FindAllByTag(const std::string& tag) const {
    std::vector<Object*> out;
    for (const auto& o : objects_)
        if (!o->destroyPending_ && o->tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
    return out;
}

// Unlike the name lookup, this also returns inactive objects, and marked ones until the sweep.
// Null means an unknown id or an object that has gone.
Object* Engine::FindBySceneId(const std::string& id) const {
    auto it = sceneIds_.find(id);
    return it == sceneIds_.end() ? nullptr : it->second;
}

// Takes "Class.Operation", such as "Manager.PlayOperation", and runs it on the first component of
// exactly that class; a derived class does not match. Inactive objects count. False means a
// missing dot, an unknown class or operation, or no such component.
bool Engine::RunOperation(const std::string& classDotOperation) {
    auto dot = classDotOperation.find('.');
    if (dot == std::string::npos) return false;
    const ClassInfo* info = ClassRegistry::Get().Find(classDotOperation.substr(0, dot));
    if (!info) return false;
    const auto* op = info->FindOperation(classDotOperation.substr(dot + 1));
    if (!op) return false;
    for (const auto& o : objects_) {
        if (o->destroyPending_) continue;
        for (auto& c : o->components())
            if (&c->classInfo() == info) {
                (*op)(*c);
                return true;
            }
    }
    return false;
}

// While an overlay takes input, only its own tree is searched, so a scene control of the same name
// cannot be pressed through it.
Object* Engine::FindControl(const std::string& name) const {
    Object* modal = inputOverlay();
    if (!modal) return FindByName(name);
    // the overlay's own control of that name, whatever the scene has
    if (modal->name == name) return modal;
    Object* o = modal->FindChild(name);
    return o && o->ActiveInHierarchy() ? o : nullptr;
}

bool Engine::PressControl(const std::string& name) {
    Object* o = FindControl(name);
    Button* b = o ? o->Get<Button>() : nullptr;
    // A control that is missing, disabled or not interactable reports a miss and leaves
    // pressedControl_ as it was.
    if (!b || !b->enabled() || !b->interactable) {
        events_.Emit("controlMissed", {{"name", name}});
        return false;
    }
    b->pressed = true;
    // Kept by name, not pointer, so the object may go before the release.
    pressedControl_ = name;
    return true;
}

// Ends a press without a click: with pressedControl_ cleared, a release that still arrives does
// nothing.
void Engine::CancelControl(const std::string& name) {
    if (pressedControl_ == name) pressedControl_.clear();
    if (Object* o = FindByName(name))
        if (Button* b = o->Get<Button>()) b->pressed = false;
}

void Engine::ReleaseControl(const std::string& name) {
    // A click needs both halves on the same control, so a release without its press is ignored.
    if (pressedControl_ != name) return;
    pressedControl_.clear();
    Object* o = FindControl(name);
    Button* b = o ? o->Get<Button>() : nullptr;
    if (!b) return;
    b->pressed = false;
    // Tested again, because the button may have been disabled while it was held down.
    if (!b->enabled() || !b->interactable || b->operation.empty()) return;
    events_.Emit("click", {{"name", name}, {"operation", b->operation}});
    // With a target, the operation runs only on that object's component of the named class, and
    // nothing happens if it has none. Without a target, RunOperation picks the first such
    // component in the scene.
    if (Object* target = b->target.get()) {
        auto dot = b->operation.find('.');
        const ClassInfo* info = ClassRegistry::Get().Find(b->operation.substr(0, dot));
        const auto* op = info ? info->FindOperation(b->operation.substr(dot + 1)) : nullptr;
        if (op)
            for (auto& c : target->components())
                if (&c->classInfo() == info) {
                    (*op)(*c);
                    // Leaves at once, since the operation may have changed the component list
                    // being walked.
                    return;
                }
        return;
    }
    RunOperation(b->operation);
}

}  // namespace vt
