#include "platform/core/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/core/frame_system.h"
#include "platform/core/log.h"
#include "platform/services/services.h"  // the struct only: no link to the services

namespace fc {

namespace detail {
thread_local const std::unordered_map<ObjectId, ObjectId>* g_cloneMap = nullptr;

SceneObject* ResolveObject(const ObjectId& id) {
    World* w = World::Current();
    return w ? w->Resolve(id) : nullptr;
}
Component* ResolveComponent(const ObjectId& id, int slot) {
    SceneObject* o = ResolveObject(id);
    return o ? o->ComponentAt(slot) : nullptr;
}
ObjectId IdOf(const SceneObject* obj) {
    return obj->id();
}
ObjectId IdOf(const Component* c) {
    return c->objectId();
}
int SlotOf(const Component* c) {
    return c->slot();
}
}  // namespace detail

namespace {
thread_local World* g_current = nullptr;
// The newest of this thread's live worlds; each links to the live one made before it, so that
// whatever order worlds go in, the newest left becomes current again. A plain pointer, so a
// world that outlives the thread's own variables still finds it.
thread_local World* g_newest = nullptr;
// Serial numbers of worlds, unique in the process: ids carry the one of the world that made
// them. 0 is left for "no world", so a zeroed id names none.
std::atomic<uint32_t> g_nextSerial{1};

uint32_t NextSerial() {
    uint32_t serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed);
    if (serial == 0) serial = g_nextSerial.fetch_add(1, std::memory_order_relaxed);
    return serial;
}
}  // namespace

World* World::Current() {
    return g_current;
}

World::World()
    : physics_(*this),
      serial_(NextSerial()),
      ownOutside_(std::make_unique<Services>()),
      outside_(ownOutside_.get()) {
    previous_ = g_newest;
    g_newest = this;
    g_current = this;
    slots_.push_back({});  // index 0 is never used, so a zeroed id is always null
}

World::~World() {
    // Everything goes, kept objects too, with its callbacks, while the world is still current.
    World* before = g_current;
    g_current = this;
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
    tasks_.clear();
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) RemoveNow(*root);
    ApplyRemovals();
    // Services go in reverse order of making.
    systems_.clear();
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    for (World** link = &g_newest; *link; link = &(*link)->previous_) {
        if (*link != this) continue;
        *link = previous_;
        break;
    }
    g_current = before != this ? before : g_newest;
}

void World::AddService(std::type_index type, std::shared_ptr<void> service, FrameSystem* system) {
    services_[type] = service;
    serviceOrder_.push_back(std::move(service));
    if (system) systems_.push_back(system);
}

// --- Scenes -------------------------------------------------------------------------------

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
    scenes_[buildIndex] = {std::move(name), std::move(build)};
}

void World::LoadScene(int buildIndex) {
    pendingScene_ = buildIndex;
}

std::string World::ActiveSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.name;
}

void World::UnloadActiveScene() {
    std::vector<SceneObject*> doomed;
    for (SceneObject* root : roots_)
        if (root->scene_ != kKeptScene) doomed.push_back(root);
    for (SceneObject* root : doomed) RemoveNow(*root);
    ApplyRemovals();
    // Sequences and calls of the old scene died with their objects.
    std::erase_if(calls_, [&](const ScheduledCall& c) { return !Resolve(c.object); });
    std::erase_if(delayedRemovals_, [&](const DelayedRemoval& d) { return !Resolve(d.object); });
}

void World::LoadSceneNow(int buildIndex) {
    assert(!inFrame_ && "LoadSceneNow runs between frames; use LoadScene during a frame");
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        log::Error(Cat("no scene with build index ", buildIndex));
        return;
    }
    pendingScene_.reset();
    UnloadActiveScene();
    activeScene_ = buildIndex;
    ++sceneLoads_;
    ++hierarchyStamp_;
    building_ = true;
    builtObjects_.clear();
    it->second.build(*this);
    building_ = false;
    std::vector<SceneObject*> built;
    built.swap(builtObjects_);
    // Created and shown in the order the scene made them, before any scene start.
    for (SceneObject* obj : built) {
        if (obj->dead_ || obj->template_ || !obj->ActiveInHierarchy()) continue;
        for (int s = 0; s < obj->ComponentCount(); ++s) {
            Component* c = obj->ComponentAt(s);
            if (!c || c->created_ || !obj->ActiveInHierarchy()) continue;
            c->created_ = true;
            c->OnCreated();
            if (c->enabled_ && obj->ActiveInHierarchy()) Show(*c);
        }
    }
}

// --- Objects ------------------------------------------------------------------------------

SceneObject& World::AllocObject(std::string name) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.object.reset(new SceneObject(*this, {index, slot.generation, serial_}, std::move(name)));
    return *slot.object;
}

SceneObject& World::NewObject(std::string name, SceneObject* parent, bool isTemplate) {
    SceneObject& obj = AllocObject(std::move(name));
    obj.createdOrder_ = nextCreatedOrder_++;
    obj.template_ = isTemplate || (parent && parent->template_);
    obj.scene_ = parent ? parent->scene_ : activeScene_;
    obj.parent_ = parent;
    if (parent)
        parent->children_.push_back(&obj);
    else
        roots_.push_back(&obj);
    obj.RefreshActive();
    ++liveObjects_;
    ++hierarchyStamp_;
    if (building_) builtObjects_.push_back(&obj);
    return obj;
}

SceneObject& World::Create(std::string name, SceneObject* parent) {
    return NewObject(std::move(name), parent, false);
}

SceneObject& World::CreateTemplate(std::string name, SceneObject* parent) {
    return NewObject(std::move(name), parent, true);
}

SceneObject& World::CloneTree(const SceneObject& src, SceneObject* parent,
                              std::unordered_map<ObjectId, ObjectId>& map) {
    SceneObject& obj = AllocObject(src.name);
    obj.createdOrder_ = nextCreatedOrder_++;
    obj.template_ = parent && parent->template_;
    obj.tag = src.tag;  // indexed in its place in creation order
    obj.layer = src.layer;
    obj.local_ = src.local_;  // a new object: its pose is not yet worked out
    obj.activeSelf_ = src.activeSelf_;
    obj.scene_ = parent ? parent->scene_ : activeScene_;
    obj.parent_ = parent;
    ++liveObjects_;
    if (building_) builtObjects_.push_back(&obj);
    map[src.id()] = obj.id();
    for (SceneObject* child : src.children_) {
        SceneObject& c = CloneTree(*child, &obj, map);
        obj.children_.push_back(&c);
    }
    return obj;
}

void World::CopyComponents(const SceneObject& src,
                           const std::unordered_map<ObjectId, ObjectId>& map) {
    SceneObject& dst = *Resolve(map.at(src.id()));
    for (const auto& c : src.components_) {
        std::unique_ptr<Component> copy = c->CloneComponent();
        copy->object_ = &dst;
        copy->objectActive_ = &dst.activeCached_;
        copy->slot_ = static_cast<int>(dst.components_.size());
        dst.components_.push_back(std::move(copy));
    }
    for (SceneObject* child : src.children_) CopyComponents(*child, map);
}

SceneObject& World::Clone(const SceneObject& original, SceneObject* parent) {
    return CloneImpl(original, parent, nullptr);
}

SceneObject& World::Clone(const SceneObject& original, Vec3 worldPosition, Quat worldRotation,
                          SceneObject* parent) {
    const Placement at{worldPosition, worldRotation};
    return CloneImpl(original, parent, &at);
}

SceneObject& World::CloneImpl(const SceneObject& original, SceneObject* parent,
                              const Placement* at) {
    std::unordered_map<ObjectId, ObjectId> map;
    SceneObject& root = CloneTree(original, parent, map);
    if (at) {
        // Placed before it is created, so its creation callbacks see where it stands.
        root.SetWorldPosition(at->position);
        root.SetWorldRotation(at->rotation);
    }
    {
        // References into the original are remapped into the copy while the components copy.
        const auto* before = detail::g_cloneMap;
        detail::g_cloneMap = &map;
        CopyComponents(original, map);
        detail::g_cloneMap = before;
    }
    if (parent)
        parent->children_.push_back(&root);
    else
        roots_.push_back(&root);
    root.RefreshActive();
    ++hierarchyStamp_;
    if (!root.template_) {
        std::function<void(SceneObject&)> reg = [&](SceneObject& o) {
            for (auto& c : o.components_) Register(*c);
            for (SceneObject* ch : o.children_) reg(*ch);
        };
        reg(root);
        if (!building_ && root.ActiveInHierarchy()) ActivateTree(root);
    }
    return root;
}

void World::Destroy(SceneObject& object, float delaySeconds) {
    if (object.dead_) return;
    if (delaySeconds > 0) {
        delayedRemovals_.push_back({object.id(), time_.time + delaySeconds});
        return;
    }
    if (object.pendingRemoval_) return;
    object.pendingRemoval_ = true;
    ++hierarchyStamp_;
    pendingRemovals_.push_back(&object);
}

void World::Keep(SceneObject& object) {
    SceneObject* root = &object;
    if (root->parent_) {
        log::Error(Cat("only a root object can be kept across scenes: ", object.name));
        return;
    }
    ++hierarchyStamp_;  // kept roots come first among the roots
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.scene_ = kKeptScene;
        for (SceneObject* c : o.children_) mark(*c);
    };
    mark(*root);
}

// --- Registration and activation ----------------------------------------------------------

void World::Register(Component& c) {
    if (c.registered_) return;
    c.registered_ = true;
    ++hierarchyStamp_;
    components_.push_back(&c);
    const std::type_index type(typeid(c));
    byType_[type].push_back(&c);
    const uint8_t skip = CallbacksLeftOut(typeid(c));
    if (!(skip & kFrameCallback)) frameCallers_.push_back(&c);
    if (!(skip & kPhysicsCallback)) physicsCallers_.push_back(&c);
    ++callersVersion_;
    if (c.IsCollider()) physics_.Register(static_cast<Collider*>(&c));
}

void World::Unregister(Component& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    ++hierarchyStamp_;
    if (c.IsCollider()) physics_.Unregister(static_cast<Collider*>(&c));
}

const std::vector<Component*>& World::KindOf(std::type_index kind,
                                             bool (*is)(const Component*)) const {
    KindList& k = byKind_.try_emplace(kind, KindList{is, {}, 0}).first->second;
    // Catch up with what was registered since the last look-up.
    for (; k.scanned < components_.size(); ++k.scanned)
        if (Component* c = components_[k.scanned]; k.is(c)) k.list.push_back(c);
    return k.list;
}

void World::CompactRegistries() {
    ++hierarchyStamp_;
    if (!byKind_.empty()) {
        // Where each kind's scan had got to, counted in what stays.
        keptBefore_.assign(components_.size() + 1, 0);
        for (size_t i = 0; i < components_.size(); ++i)
            keptBefore_[i + 1] = keptBefore_[i] + (components_[i]->registered_ ? 1 : 0);
        for (auto& [kind, k] : byKind_) {
            k.scanned = keptBefore_[std::min(k.scanned, components_.size())];
            std::erase_if(k.list, [](Component* c) { return !c->registered_; });
        }
    }
    std::erase_if(components_, [](Component* c) { return !c->registered_; });
    std::erase_if(frameCallers_, [](Component* c) { return !c->registered_; });
    std::erase_if(physicsCallers_, [](Component* c) { return !c->registered_; });
    ++callersVersion_;
    for (auto& [type, list] : byType_)
        std::erase_if(list, [](Component* c) { return !c->registered_; });
    std::erase_if(startQueue_, [](Component* c) { return !c->registered_; });
}

void World::OnAttached(Component& c) {
    Register(c);
    if (building_) return;  // the scene's creation pass runs when it is built
    if (c.object().ActiveInHierarchy()) {
        c.created_ = true;
        c.OnCreated();
        if (c.enabled_ && c.object().ActiveInHierarchy()) Show(c);
    }
}

void World::Show(Component& c) {
    if (c.shown_) return;
    c.shown_ = true;
    c.OnShown();
    QueueStart(c);
}

void World::Hide(Component& c) {
    if (!c.shown_) return;
    c.shown_ = false;
    c.OnHidden();
}

void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void World::OnEnabledChanged(Component& c) {
    ++hierarchyStamp_;
    if (building_ || !c.object().ActiveInHierarchy()) return;
    if (c.enabled_) {
        if (!c.created_) {
            c.created_ = true;
            c.OnCreated();
        }
        if (c.enabled_ && c.object().ActiveInHierarchy()) Show(c);
    } else {
        Hide(c);
    }
}

namespace {
// Depth first, the root first; with `shownOnly`, a subtree whose own flag is off is left out.
void CollectTree(SceneObject& o, bool shownOnly, std::vector<SceneObject*>& out) {
    if (shownOnly && !o.ActiveSelf()) return;
    out.push_back(&o);
    for (SceneObject* ch : o.Children()) CollectTree(*ch, shownOnly, out);
}
}  // namespace

// The tree is listed before any callback runs; a callback may show or hide another tree, so
// each nesting level has a list of its own, kept between calls.
World::TreeList::TreeList(World& world, SceneObject& root, bool shownOnly) : world_(world) {
    auto& lists = world.treeLists_;
    if (world.treeDepth_ == lists.size())
        lists.push_back(std::make_unique<std::vector<SceneObject*>>());
    order_ = lists[world.treeDepth_++].get();
    order_->clear();
    CollectTree(root, shownOnly, *order_);
}

World::TreeList::~TreeList() {
    order_->clear();
    --world_.treeDepth_;
}

void World::ActivateTree(SceneObject& root) {
    const TreeList order(*this, root, true);
    for (SceneObject* o : order.objects()) {
        for (int s = 0; s < o->ComponentCount(); ++s) {
            Component* c = o->ComponentAt(s);
            if (!c || !c->registered_ || !o->ActiveInHierarchy()) continue;
            if (!c->created_) {
                c->created_ = true;
                c->OnCreated();
            }
            if (c->enabled_ && o->ActiveInHierarchy()) Show(*c);
        }
    }
}

void World::DeactivateTree(SceneObject& root) {
    {
        const TreeList order(*this, root, false);
        for (SceneObject* o : order.objects())
            for (int s = 0; s < o->ComponentCount(); ++s)
                if (Component* c = o->ComponentAt(s); c && c->registered_) Hide(*c);
    }
    // Hidden objects' sequences end for good.
    CancelSequencesOfObjects([&](const SceneObject& o) { return o.IsDescendantOf(&root); });
}

void World::OnActiveChanged(SceneObject& obj, bool wasActive) {
    ++hierarchyStamp_;
    if (building_ || obj.template_) return;
    bool now = obj.ActiveInHierarchy();
    if (now == wasActive) return;
    if (now)
        ActivateTree(obj);
    else
        DeactivateTree(obj);
}

void World::OnParentChanged(SceneObject& obj, const SceneObject* before) {
    ++hierarchyStamp_;
    // A root is found by the scene's walks and unloaded with its scene.
    if (!before) std::erase(roots_, &obj);
    if (!obj.parent_) roots_.push_back(&obj);
}

void World::OnTagChanged(SceneObject& obj, std::string_view before) {
    if (obj.template_) return;  // templates are never found
    if (before != ObjectTag::kUntagged) RemoveFromTagIndex(obj, before);
    if (obj.tag != ObjectTag::kUntagged) AddToTagIndex(obj, obj.tag.str());
}

void World::OnSiblingsChanged(SceneObject& /*parent*/) {
    ++hierarchyStamp_;
}

void World::AddToTagIndex(SceneObject& obj, std::string_view tag) {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) it = tagged_.emplace(std::string(tag), 0).first;
    auto& list = it->second;
    // Mostly the newest object: its place is at the end.
    const auto at = std::upper_bound(list.begin(), list.end(), &obj,
                                     [](const SceneObject* a, const SceneObject* b) {
                                         return a->createdOrder_ < b->createdOrder_;
                                     });
    list.insert(at, &obj);
}

void World::RemoveFromTagIndex(SceneObject& obj, std::string_view tag) {
    const auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    auto& list = it->second;
    const auto at = std::lower_bound(list.begin(), list.end(), &obj,
                                     [](const SceneObject* a, const SceneObject* b) {
                                         return a->createdOrder_ < b->createdOrder_;
                                     });
    if (at != list.end() && *at == &obj) list.erase(at);
}

const std::vector<SceneObject*>& World::TaggedObjects(std::string_view tag) const {
    static const std::vector<SceneObject*> kNone;
    const auto it = tagged_.find(tag);
    return it == tagged_.end() ? kNone : it->second;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    if (tag != ObjectTag::kUntagged) {
        for (SceneObject* o : TaggedObjects(tag))
            if (o->activeCached_) return o;
        return nullptr;
    }
    std::vector<SceneObject*> all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    // In creation order, so the result is the same on every run.
    std::vector<SceneObject*> out;
    if (tag != ObjectTag::kUntagged) {
        for (SceneObject* o : TaggedObjects(tag))
            if (o->activeCached_) out.push_back(o);
        return out;
    }
    for (const Slot& s : slots_)
        if (s.object && s.object->activeCached_ && s.object->tag == tag)
            out.push_back(s.object.get());
    std::sort(out.begin(), out.end(), [](const SceneObject* a, const SceneObject* b) {
        return a->createdOrder_ < b->createdOrder_;
    });
    return out;
}

SceneObject* World::FindByName(std::string_view name, bool includeHidden) const {
    SceneObject* found = nullptr;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (found || (!includeHidden && !o->activeSelf_)) return;
        if (o->name == name) {
            found = o;
            return;
        }
        for (SceneObject* c : o->children_) walk(c);
    };
    for (SceneObject* r : Roots())
        if (!r->template_ && !found) walk(r);
    return found;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    Roots(out);
    return out;
}

void World::Roots(std::vector<SceneObject*>& out) const {
    out.clear();
    // Grown ahead of need, so that a list kept by its caller rarely grows in play.
    if (out.capacity() < roots_.size()) out.reserve(std::max<size_t>(2 * roots_.size(), 64));
    for (SceneObject* r : roots_)
        if (r->scene_ == kKeptScene && !r->dead_) out.push_back(r);
    for (SceneObject* r : roots_)
        if (r->scene_ != kKeptScene && !r->dead_) out.push_back(r);
}

// --- Scheduled calls and sequences ----------------------------------------------------------

void World::ScheduleCall(Component& c, const Method& m, float delay, float period) {
    calls_.push_back(
        {c.objectId(), c.slot(), &m, time_.time + std::max(0.0f, delay), period, nextCallOrder_++});
}

void World::CancelCalls(Component& c, std::string_view method) {
    for (ScheduledCall& call : calls_)
        if (call.object == c.objectId() && call.slot == c.slot() &&
            (method.empty() || call.method->name == method))
            call.cancelled = true;
}

bool World::HasCall(const Component& c, std::string_view method) const {
    for (const ScheduledCall& call : calls_)
        if (!call.cancelled && call.object == c.objectId() && call.slot == c.slot() &&
            (method.empty() || call.method->name == method))
            return true;
    return false;
}

int World::ScheduledCallCount() const {
    return static_cast<int>(std::count_if(
        calls_.begin(), calls_.end(),
        [this](const ScheduledCall& c) { return !c.cancelled && Resolve(c.object); }));
}

void World::RunScheduledCalls() {
    const double now = time_.time;
    const uint64_t lastOrder = nextCallOrder_;  // calls made while running wait for a later frame
    for (;;) {
        ScheduledCall* next = nullptr;
        for (ScheduledCall& c : calls_) {
            if (c.cancelled || c.order >= lastOrder || c.due > now) continue;
            if (!next || c.due < next->due || (c.due == next->due && c.order < next->order))
                next = &c;
        }
        if (!next) break;
        SceneObject* owner = Resolve(next->object);
        Component* target = owner ? owner->ComponentAt(next->slot) : nullptr;
        const Method* m = next->method;
        if (!target || !target->registered_) {
            next->cancelled = true;
            continue;
        }
        if (next->period > 0)
            next->due += next->period;
        else
            next->cancelled = true;
        m->call(*target, 0);
    }
    std::erase_if(calls_, [](const ScheduledCall& c) { return c.cancelled; });
}

void World::RunDelayedRemovals() {
    const double now = time_.time;
    std::vector<ObjectId> due;
    std::erase_if(delayedRemovals_, [&](const DelayedRemoval& d) {
        if (d.due > now) return false;
        due.push_back(d.object);
        return true;
    });
    for (ObjectId id : due)
        if (SceneObject* o = Resolve(id)) Destroy(*o);
}

uint64_t World::StartSequence(Component& owner, TimedSequence sequence) {
    if (!sequence.Valid()) return 0;
    auto task = std::make_unique<SequenceTask>();
    task->id = nextTaskId_++;
    task->owner = owner.objectId();
    task->ownerSlot = owner.slot();
    auto handle = sequence.Release();
    handle.promise().task = task.get();
    task->root = handle;
    task->leaf = handle;
    SequenceTask& ref = *task;
    tasks_.push_back(std::move(task));
    if (!owner.object().ActiveInHierarchy()) {
        // Like any sequence of a hidden object, it never runs.
        ref.cancelled = true;
        return ref.id;
    }
    ResumeTask(ref);
    return ref.id;
}

// The frame a wait issued now belongs to, counted so that "issued <= frameCount" means "issued
// before the frame now running": in a frame, the next frame's number; between frames, the
// number of the frame about to run.
uint64_t World::ClockFrame() const {
    return inFrame_ ? time_.frameCount + 1 : time_.frameCount;
}

void World::ResumeTask(SequenceTask& task) {
    SetSequenceClock({time_.time, time_.unscaledTime, ClockFrame()});
    task.wait = {};
    task.running = true;
    co::coroutine_handle<> leaf = task.leaf;
    leaf.resume();
#if !FC_CO_SYMMETRIC_TRANSFER
    // A nested sequence that ended hands over to its parent here (no tail calls to do it).
    while (leaf.done()) {
        const co::coroutine_handle<> parent =
            TimedSequence::Handle::from_address(leaf.address()).promise().continuation;
        if (!parent) break;
        leaf = parent;
        leaf.resume();
    }
#endif
    task.running = false;
}

void World::StopSequence(uint64_t id) {
    for (auto& t : tasks_)
        if (t->id == id) t->cancelled = true;
}

void World::StopSequencesOf(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner == owner.objectId() && t->ownerSlot == owner.slot()) t->cancelled = true;
}

int World::RunningSequenceCount() const {
    return static_cast<int>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->cancelled && !t->finished; }));
}

void World::CancelSequencesOfObjects(const std::function<bool(const SceneObject&)>& pred) {
    for (auto& t : tasks_) {
        SceneObject* o = Resolve(t->owner);
        if (!o || pred(*o)) t->cancelled = true;
    }
}

void World::RunSequences(bool endOfFrame) {
    using Kind = SequenceWait::Kind;
    const size_t count = tasks_.size();  // sequences started now wait for their own first wake
    for (size_t i = 0; i < count; ++i) {
        SequenceTask& t = *tasks_[i];
        if (t.cancelled || t.finished || t.running) continue;
        if (!Resolve(t.owner)) {
            t.cancelled = true;
            continue;
        }
        const SequenceWait& w = t.wait;
        bool due = false;
        // A wait never ends in the pass of the frame that issued it (see ClockFrame).
        const bool earlierFrame = w.issuedFrame <= time_.frameCount;
        if (endOfFrame) {
            due = w.kind == Kind::EndOfFrame;
        } else {
            switch (w.kind) {
                case Kind::GameSeconds:
                    due = earlierFrame && time_.time >= w.wakeAt - 1e-9;
                    break;
                case Kind::UnscaledSeconds:
                    due = earlierFrame && time_.unscaledTime >= w.wakeAt - 1e-9;
                    break;
                case Kind::NextFrame:
                    due = earlierFrame;
                    break;
                case Kind::Until:
                    due = earlierFrame && w.until && w.until();
                    break;
                case Kind::EndOfFrame:
                case Kind::None:
                    break;
            }
        }
        if (due) ResumeTask(t);
    }
    std::erase_if(tasks_, [](const std::unique_ptr<SequenceTask>& t) {
        if (t->running) return false;
        if (t->finished || t->cancelled) {
            if (t->root) t->root.destroy();
            return true;
        }
        return false;
    });
}

// --- Removal --------------------------------------------------------------------------------

void World::RemoveNow(SceneObject& obj) {
    if (obj.dead_) return;
    ++hierarchyStamp_;
    std::vector<SceneObject*> all;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        all.push_back(&o);
        for (SceneObject* ch : o.children_) walk(*ch);
    };
    walk(obj);
    for (SceneObject* o : all)
        for (auto& c : o->components_)
            if (c->registered_) Hide(*c);
    for (SceneObject* o : all)
        for (auto& c : o->components_)
            if (c->registered_ && c->created_) c->OnDestroyed();
    for (SceneObject* o : all) {
        for (auto& c : o->components_) Unregister(*c);
        o->dead_ = true;
        o->activeCached_ = false;
    }
    for (auto& t : tasks_)
        if (SceneObject* owner = Occupant(t->owner); owner && owner->dead_) t->cancelled = true;
    if (obj.parent_ && !obj.parent_->dead_) std::erase(obj.parent_->children_, &obj);
    pendingRemovals_.push_back(&obj);  // freed by ApplyRemovals
}

void World::ApplyRemovals() {
    // Callbacks may ask for more removals; run until none are left, then free in one go.
    std::vector<SceneObject*> dead;
    while (!pendingRemovals_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(pendingRemovals_);
        for (SceneObject* o : batch) {
            if (!o->dead_) {
                RemoveNow(*o);  // re-queues itself as dead
                continue;
            }
            dead.push_back(o);
        }
    }
    if (dead.empty()) return;
    CompactRegistries();
    // Sequences owned by the dead go before their frames' owners do.
    std::erase_if(tasks_, [](const std::unique_ptr<SequenceTask>& t) {
        if (t->cancelled && !t->running) {
            if (t->root) t->root.destroy();
            return true;
        }
        return false;
    });
    std::vector<SceneObject*> all;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        all.push_back(o);
        for (SceneObject* ch : o->children_) walk(ch);
    };
    for (SceneObject* o : dead) walk(o);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::erase_if(roots_, [](SceneObject* r) { return r->dead_; });
    for (SceneObject* o : all) {
        uint32_t index = o->id().index;
        Slot& slot = slots_[index];
        if (slot.object.get() != o) continue;
        if (!o->template_ && o->tag != ObjectTag::kUntagged) RemoveFromTagIndex(*o, o->tag.str());
        slot.object.reset();
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        freeSlots_.push_back(index);
        --liveObjects_;
    }
}

// --- The frame --------------------------------------------------------------------------------

// Only a start or a change of the lists changes which callers have started; neither happens
// during a walk.
void World::RefreshReadyCallers() {
    if (readyVersion_ == callersVersion_) return;
    auto keep = [](const std::vector<Component*>& from, std::vector<Component*>& to) {
        to.clear();
        to.reserve(from.capacity());  // grows only with the list
        for (Component* c : from)
            if (c->started_) to.push_back(c);
    };
    keep(frameCallers_, frameReady_);
    keep(physicsCallers_, physicsReady_);
    readyVersion_ = callersVersion_;
}

// By index, over the callers there at the start: components made during the walk join at the
// end and are called from the next walk on.
void World::RunPhysicsCallbacks() {
    bool dropped = false;
    // A caller that has not started is not called: the walk leaves those out from the start.
    RefreshReadyCallers();
    const size_t n = physicsReady_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = physicsReady_[i];
        if (!c->usesPhysicsStep_ || !c->started_ || !c->IsActiveAndEnabled()) continue;
        c->OnPhysicsStep();
        dropped = dropped || !c->usesPhysicsStep_;
    }
    if (dropped) DropCallers(physicsCallers_, kPhysicsCallback);
}

void World::RunFrameCallbacks() {
    bool dropped = false;
    RefreshReadyCallers();
    const size_t n = frameReady_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = frameReady_[i];
        if (!c->usesFrame_ || !c->started_ || !c->IsActiveAndEnabled()) continue;
        c->OnFrame();
        dropped = dropped || !c->usesFrame_;
    }
    if (dropped) DropCallers(frameCallers_, kFrameCallback);
}

// Open addressing on the description's address; the table is at most three quarters full.
World::LeftOut* World::FindLeftOut(const std::type_info& type, bool add) {
    constexpr size_t kMask = kLeftOutSlots - 1;
    size_t used = 0;
    for (size_t i = (reinterpret_cast<uintptr_t>(&type) >> 4) & kMask;; i = (i + 1) & kMask) {
        LeftOut& slot = callbacksLeftOut_[i];
        if (slot.type == &type) return &slot;
        if (!slot.type) {
            if (!add) return nullptr;
            for (const LeftOut& s : callbacksLeftOut_) used += s.type != nullptr;
            if (used >= kLeftOutSlots / 4 * 3) return nullptr;
            slot.type = &type;
            return &slot;
        }
    }
}

uint8_t World::CallbacksLeftOut(const std::type_info& type) const {
    const LeftOut* slot = const_cast<World*>(this)->FindLeftOut(type, false);
    return slot ? slot->bits : 0;
}

// The callback is the empty default for the whole type of a component that ran it.
void World::DropCallers(std::vector<Component*>& callers, CallbackBit bit) {
    auto uses = [bit](const Component& c) {
        return bit == kFrameCallback ? c.usesFrame_ : c.usesPhysicsStep_;
    };
    for (Component* c : callers)
        if (!uses(*c))
            if (LeftOut* slot = FindLeftOut(typeid(*c), true)) slot->bits |= bit;
    // What ran the default goes, whatever the table could keep: its flag says it is not used.
    std::erase_if(callers, [&](Component* c) {
        return !uses(*c) || (CallbacksLeftOut(typeid(*c)) & bit) != 0;
    });
    ++callersVersion_;
}

void World::RunStarts() {
    // Components queued while this runs start now too: a clone made in a scene start still
    // starts before its first frame.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c->registered_ || c->started_) {
            c->startQueued_ = false;
            continue;
        }
        if (!c->IsActiveAndEnabled()) {
            // Hidden again before it could start: showing it queues it anew.
            c->startQueued_ = false;
            continue;
        }
        c->started_ = true;
        ++callersVersion_;
        c->startQueued_ = false;
        c->OnSceneStart();
    }
    std::erase_if(startQueue_, [](Component* c) { return !c->startQueued_; });
}

void World::Tick(float unscaledSeconds) {
    World* before = g_current;
    g_current = this;
    inFrame_ = true;
    const float dt = std::max(0.0f, unscaledSeconds);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    SetSequenceClock({time_.time, time_.unscaledTime, ClockFrame()});

    // 1. input, 2. hand-offs from other threads.
    input_.Snapshot();
    queue_.Drain();

    // 3. physics steps owed.
    physicsOwed_ += std::min(dt, kMaxCatchUp) * time_.timeScale;
    const float frameDelta = time_.deltaTime;
    while (physicsOwed_ >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
        physicsOwed_ -= time_.fixedDeltaTime;
        time_.deltaTime = time_.fixedDeltaTime;
        physics_.BeginStep();
        RunPhysicsCallbacks();
        physics_.Step();
        time_.deltaTime = frameDelta;
    }

    // 4. scene starts, UI routing, per-frame callbacks.
    RunStarts();
    // By index: a system made during the walk joins at the end.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeFrameCallbacks();
    RunFrameCallbacks();

    // 5. scheduled calls, delayed removals, sequences.
    RunScheduledCalls();
    RunDelayedRemovals();
    RunSequences(false);

    // 6. systems, 7. render and end-of-frame waits.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Advance();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    RunSequences(true);

    // 8. removals, then a requested scene change.
    ApplyRemovals();
    ++time_.frameCount;
    inFrame_ = false;
    if (pendingScene_) LoadSceneNow(*pendingScene_);
    g_current = before ? before : this;
}

}  // namespace fc
