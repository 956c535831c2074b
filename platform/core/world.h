// The world: the loaded scenes, their objects and the frame.
//
// One Tick per frame, driven from outside (desktop loop, browser frame, headless runner).
// Order within a frame, fixed:
//   1. input snapshot
//   2. main-thread queue drained
//   3. physics steps owed by the accumulated game time (at most a capped catch-up):
//      physics-step callbacks, then trigger contacts
//   4. scene-start callbacks of new components, UI pointer routing, then per-frame callbacks
//   5. scheduled calls and delayed removals that are due, then timed sequences that are due
//   6. systems advanced (tweens, audio)
//   7. render; then sequences waiting for the end of the frame
//   8. removals, then a requested scene change
//
// Never change the scene while walking it: removals and scene changes are queued and applied
// in stage 8. Objects made during a frame take part from their creation on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_time.h"
#include "platform/core/ids.h"
#include "platform/core/input.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/physics.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"

namespace fc {

class FrameSystem;
struct Services;

inline constexpr int kKeptScene = -1;
inline constexpr float kMaxCatchUp = 0.25f;  // seconds of physics owed by one frame at most

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world on this thread's frame loop: the one ticking, else the most recently made one
    // still alive. Ref<> handles resolve against it; a handle of any other world reads as empty.
    static World* Current();

    // --- Scenes ---------------------------------------------------------------------------
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
    // Requests a scene change; it takes effect at the end of the current frame (or of the next
    // one, when asked between frames). Kept objects survive; statics are untouched.
    void LoadScene(int buildIndex);
    // Changes the scene now. Only between frames (start-up, tests).
    void LoadSceneNow(int buildIndex);
    int ActiveScene() const { return activeScene_; }
    std::string ActiveSceneName() const;
    bool SceneChangePending() const { return pendingScene_.has_value(); }
    bool IsBuildingScene() const { return building_; }
    // Scenes loaded since the world began (a count that only grows).
    uint64_t SceneLoads() const { return sceneLoads_; }

    // --- Objects --------------------------------------------------------------------------
    // A new active object in the active scene (or under `parent`).
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // A template: never active in the world, never found, never called; only cloned.
    SceneObject& CreateTemplate(std::string name, SceneObject* parent = nullptr);
    // A deep copy of `original` and its children, with references inside the original
    // remapped into the copy. The copy is active when the original's own flag is.
    SceneObject& Clone(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& Clone(const SceneObject& original, Vec3 worldPosition, Quat worldRotation,
                       SceneObject* parent = nullptr);
    // Removes the object and its children at the end of this frame, or after `delay` seconds
    // of game time.
    void Destroy(SceneObject& object, float delaySeconds = 0);
    // Keeps a root object (and its children) alive across scene changes.
    void Keep(SceneObject& object);
    // The live object an id names, or nullptr: for a null id, a dead object's (its slot may
    // hold another by now) and an id made by another world.
    SceneObject* Resolve(ObjectId id) const {
        SceneObject* o = Occupant(id);
        return o && !o->dead_ ? o : nullptr;
    }
    int ObjectCount() const { return liveObjects_; }
    // Objects made since the world began (a count that only grows, unlike ObjectCount).
    uint64_t ObjectsMade() const { return nextCreatedOrder_ - 1; }

    // --- Finds over the loaded scenes (active objects unless told otherwise) ---------------
    // Components of a `final` type are looked up in a per-type list; of any other type, in a
    // list the world makes on the first look-up and keeps up to date from then on.
    template <class T>
    T* FindFirst(bool includeHidden = false) const {
        for (Component* c : Candidates<T>())
            if (auto* t = dynamic_cast<T*>(c); t && Visible(*c, includeHidden)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeHidden = false) const {
        std::vector<T*> out;
        for (Component* c : Candidates<T>())
            if (auto* t = dynamic_cast<T*>(c); t && Visible(*c, includeHidden)) out.push_back(t);
        return out;
    }
    // Calls visit(T&) for each, in the order of FindAll, without making a list.
    template <class T, class F>
    void ForEach(F&& visit, bool includeHidden = false) const {
        const auto& candidates = Candidates<T>();
        for (size_t i = 0, n = candidates.size(); i < n; ++i) {
            // A final type's list holds components of exactly that type: no cast to check.
            T* t = nullptr;
            if constexpr (std::is_final_v<T>)
                t = static_cast<T*>(candidates[i]);
            else
                t = dynamic_cast<T*>(candidates[i]);
            if (t && Visible(*candidates[i], includeHidden)) visit(*t);
        }
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // Every object tagged `tag` (not "Untagged"), shown or hidden, in creation order; never a
    // template. Kept by the world as tags change: valid until a tag is set or an object is
    // freed, so read it through before making changes. Filter on ActiveInHierarchy().
    const std::vector<SceneObject*>& TaggedObjects(std::string_view tag) const;
    SceneObject* FindByName(std::string_view name, bool includeHidden = false) const;
    // Roots of the loaded scenes, kept objects first, then the active scene's, in creation order.
    std::vector<SceneObject*> Roots() const;
    // The same into `out` (cleared first), reusing its storage.
    void Roots(std::vector<SceneObject*>& out) const;

    // --- The frame ------------------------------------------------------------------------
    void Tick(float unscaledSeconds);
    bool InFrame() const { return inFrame_; }
    FrameTime& Time() { return time_; }
    const FrameTime& Time() const { return time_; }
    Input& GetInput() { return input_; }
    MainThreadQueue& Queue() { return queue_; }
    Physics& GetPhysics() { return physics_; }

    // The outside services this world's game reaches (platform/services/services.h). A world
    // starts with an empty set of its own (no services, no store); the front end hands it the
    // set it owns before the first scene is built and keeps that alive as long as the world.
    Services& GetServices() const { return *outside_; }
    void SetServices(Services& services) { outside_ = &services; }

    // A per-world service, made on first use with a World& argument.
    template <class S>
    S& Get() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return *static_cast<S*>(it->second.get());
        auto s = std::make_shared<S>(*this);
        S& ref = *s;
        AddService(std::type_index(typeid(S)), s, AsSystem(&ref));
        return ref;
    }
    template <class S>
    S* Find() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // --- Used by components and the runtime -----------------------------------------------
    struct ScheduledCall {
        ObjectId object;
        int slot;
        const Method* method;
        double due;
        float period;  // 0: once
        uint64_t order;
        bool cancelled = false;
    };
    void ScheduleCall(Component& c, const Method& m, float delay, float period);
    void CancelCalls(Component& c, std::string_view method);  // "" cancels every call
    bool HasCall(const Component& c, std::string_view method) const;
    uint64_t StartSequence(Component& owner, TimedSequence sequence);
    void StopSequence(uint64_t id);
    void StopSequencesOf(const Component& owner);
    int RunningSequenceCount() const;
    int ScheduledCallCount() const;

    // Called by SceneObject and Component.
    void OnAttached(Component& c);
    void OnEnabledChanged(Component& c);
    void OnActiveChanged(SceneObject& obj, bool wasActive);
    // After a re-parent from `before`: a root no longer, or a root of its scene again.
    void OnParentChanged(SceneObject& obj, const SceneObject* before);
    void OnTagChanged(SceneObject& obj, std::string_view before);
    void OnSiblingsChanged(SceneObject& parent);

    // Changes whenever what a walk of the loaded scenes finds may have changed: an object made,
    // re-parented, moved among its siblings, shown or hidden, marked for removal or removed; a
    // component added, enabled or disabled; a scene loaded; an object kept. Lists a walk made
    // (of drawn objects, of canvases) hold for as long as it stays the same; what components
    // hold (meshes, materials, colours, poses) is read afresh each time.
    uint64_t HierarchyStamp() const { return hierarchyStamp_; }

private:
    struct Slot {
        std::unique_ptr<SceneObject> object;
        uint32_t generation = 1;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    struct DelayedRemoval {
        ObjectId object;
        double due;
    };

    template <class S>
    static FrameSystem* AsSystem(S* s) {
        if constexpr (std::is_base_of_v<FrameSystem, S>) {
            return s;
        } else {
            return nullptr;
        }
    }
    void AddService(std::type_index type, std::shared_ptr<void> service, FrameSystem* system);

    bool Visible(const Component& c, bool includeHidden) const {
        if (!c.registered_) return false;
        return includeHidden ? !c.object().dead_ : c.object().ActiveInHierarchy();
    }
    template <class T>
    const std::vector<Component*>& Candidates() const {
        if constexpr (std::is_final_v<T>) {
            static const std::vector<Component*> kNone;
            // A type's list, once made, stays where it is for the world's life: the world that
            // asked last on this thread finds it again without hashing the type's name.
            struct Memo {
                uint32_t world = 0;
                const std::vector<Component*>* list = nullptr;
            };
            thread_local Memo memo;
            if (memo.world == serial_) return *memo.list;
            auto it = byType_.find(std::type_index(typeid(T)));
            if (it == byType_.end()) return kNone;
            memo = {serial_, &it->second};
            return it->second;
        } else if constexpr (std::is_same_v<T, Component>) {
            return components_;
        } else {
            return KindOf(std::type_index(typeid(T)),
                          [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
        }
    }
    // The registered components that are a `kind` (a type others derive from), creation order.
    struct KindList {
        bool (*is)(const Component*);
        std::vector<Component*> list;
        size_t scanned = 0;  // components_ looked at so far
    };
    const std::vector<Component*>& KindOf(std::type_index kind, bool (*is)(const Component*)) const;
    SceneObject& AllocObject(std::string name);
    // What an id of this world names, dead or alive, until its slot is freed. Inline, like
    // Resolve: every Ref read and every tween of every frame comes through here.
    SceneObject* Occupant(ObjectId id) const {
        // Another world's handle (or a null one) names nothing here.
        if (id.world != serial_ || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object.get() : nullptr;
    }
    SceneObject& NewObject(std::string name, SceneObject* parent, bool isTemplate);
    struct Placement {
        Vec3 position;
        Quat rotation;
    };
    SceneObject& CloneImpl(const SceneObject& original, SceneObject* parent, const Placement* at);
    SceneObject& CloneTree(const SceneObject& src, SceneObject* parent,
                           std::unordered_map<ObjectId, ObjectId>& map);
    void CopyComponents(const SceneObject& src, const std::unordered_map<ObjectId, ObjectId>& map);
    void Register(Component& c);
    void Unregister(Component& c);
    // The objects of a tree, in a list of the world's kept for the walk's duration.
    class TreeList {
    public:
        TreeList(World& world, SceneObject& root, bool shownOnly);
        ~TreeList();
        TreeList(const TreeList&) = delete;
        TreeList& operator=(const TreeList&) = delete;
        const std::vector<SceneObject*>& objects() const { return *order_; }

    private:
        World& world_;
        std::vector<SceneObject*>* order_;
    };
    std::vector<std::unique_ptr<std::vector<SceneObject*>>> treeLists_;
    size_t treeDepth_ = 0;
    void ActivateTree(SceneObject& root);  // OnCreated/OnShown for what just became active
    void DeactivateTree(SceneObject& root);
    void Show(Component& c);
    void Hide(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void RunScheduledCalls();
    void RunDelayedRemovals();
    void RunSequences(bool endOfFrame);
    void ResumeTask(SequenceTask& task);
    uint64_t ClockFrame() const;
    void CancelSequencesOfObjects(const std::function<bool(const SceneObject&)>& pred);
    void ApplyRemovals();
    void RemoveNow(SceneObject& obj);
    void UnloadActiveScene();
    void CompactRegistries();
    // The per-frame and physics-step walks: only components that may have the callback.
    enum CallbackBit : uint8_t { kFrameCallback = 1, kPhysicsCallback = 2 };
    void RunFrameCallbacks();
    void RunPhysicsCallbacks();
    void DropCallers(std::vector<Component*>& callers, CallbackBit bit);

    FrameTime time_;
    Input input_;
    MainThreadQueue queue_;
    Physics physics_;
    float physicsOwed_ = 0;

    const uint32_t serial_;  // this world's number in the process, carried by its ids
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    int liveObjects_ = 0;
    uint64_t nextCreatedOrder_ = 1;
    // Each world's stamps start in a range of their own: a list kept from one world is never
    // taken for another's.
    uint64_t hierarchyStamp_ = (uint64_t{serial_} << 32) + 1;
    std::vector<SceneObject*> roots_;     // roots of every scene, kept ones included
    std::vector<Component*> components_;  // registered (non-template), creation order
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    mutable std::unordered_map<std::type_index, KindList> byKind_;
    std::vector<uint32_t> keptBefore_;  // compaction's scratch
    // Registered components that may have per-frame or physics-step callbacks, creation order.
    // A type whose first call ran the empty default is left out of the list from then on.
    std::vector<Component*> frameCallers_, physicsCallers_;
    // The callers of each list that have started, in the list's order: what the walks go
    // through. Made again when a list or a start changed since (the version says).
    std::vector<Component*> frameReady_, physicsReady_;
    uint64_t callersVersion_ = 1;
    uint64_t readyVersion_ = 0;
    void RefreshReadyCallers();
    // The index of tags: objects per tag (but "Untagged"), each list in creation order.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>> tagged_;
    void AddToTagIndex(SceneObject& obj, std::string_view tag);
    void RemoveFromTagIndex(SceneObject& obj, std::string_view tag);
    // Types whose frame or physics callback is the empty default (CallbackBit flags), by the
    // address of their type's description, in a table of fixed size: a type found out in play
    // adds no allocation, and a look-up compares no names. A type left out of a full table (or
    // known by a second description) is only called again, to no effect.
    struct LeftOut {
        const std::type_info* type = nullptr;
        uint8_t bits = 0;
    };
    static constexpr size_t kLeftOutSlots = 256;
    LeftOut callbacksLeftOut_[kLeftOutSlots];
    LeftOut* FindLeftOut(const std::type_info& type, bool add);
    uint8_t CallbacksLeftOut(const std::type_info& type) const;
    std::vector<Component*> startQueue_;
    std::vector<SceneObject*> builtObjects_;  // objects made while a scene is built
    std::vector<SceneObject*> pendingRemovals_;
    std::vector<DelayedRemoval> delayedRemovals_;

    std::vector<ScheduledCall> calls_;
    uint64_t nextCallOrder_ = 1;
    std::vector<std::unique_ptr<SequenceTask>> tasks_;
    uint64_t nextTaskId_ = 1;

    std::unordered_map<int, SceneEntry> scenes_;
    int activeScene_ = -100;
    uint64_t sceneLoads_ = 0;
    std::optional<int> pendingScene_;
    bool building_ = false;
    bool inFrame_ = false;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<FrameSystem*> systems_;
    std::vector<std::shared_ptr<void>> serviceOrder_;  // destroyed in reverse order of making
    World* previous_ = nullptr;
    std::unique_ptr<Services> ownOutside_;
    Services* outside_ = nullptr;
};

}  // namespace fc
