/*
 * Lets a component's methods be called by name, now or later, and forwards timing and sequences to
 * the world. Names are looked up in the table from Methods(). A missing name aborts the program
 * when scheduling, but CallMethod only logs it and returns false.
 */
#include "platform/core/component.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace fc {

// Searches in table order, so the first of two equal names wins.
const Method* MethodTable::Find(std::string_view name) const {
    for (const Method& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

const MethodTable& Component::Methods() const {
    static const MethodTable kEmpty;
    return kEmpty;
}

// Needs an owning object, unlike objectId(), and so do the scheduling and sequence calls that go
// through here.
World& Component::world() const {
    return object_->world();
}

ObjectId Component::objectId() const {
    return object_ ? object_->id() : ObjectId{};
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Set before the world is told, so that it sees the new state; an unregistered component
    // changes only its flag.
    enabled_ = on;
    if (object_ && registered_) world().OnEnabledChanged(*this);
}

const Method& RequireMethod(const Component& c, std::string_view name, std::string_view use) {
    const Method* m = c.Methods().Find(name);
    if (!m) {
        std::fprintf(stderr, "fatal: %.*s has no method \"%.*s\" to %.*s; list it in Methods()\n",
                     static_cast<int>(c.TypeName().size()), c.TypeName().data(),
                     static_cast<int>(name.size()), name.data(), static_cast<int>(use.size()),
                     use.data());
        std::abort();
    }
    return *m;
}

void Component::Schedule(std::string_view method, float delaySeconds) {
    // The name is resolved now, so a wrong one fails here rather than when the delay runs out.
    world().ScheduleCall(*this, RequireMethod(*this, method, "schedule"), delaySeconds, 0.0f);
}

void Component::ScheduleRepeating(std::string_view method, float firstDelay, float period) {
    assert(period > 0 && "a repeating call needs a period above 0");
    // Where assertions are compiled out, a zero, negative or NaN period becomes 0.001.
    world().ScheduleCall(*this, RequireMethod(*this, method, "schedule"), firstDelay,
                         period > 0 ? period : 1e-3f);
}

void Component::CancelScheduled(std::string_view method) {
    // An empty name cancels nothing; clearing everything takes CancelAllScheduled().
    if (!method.empty()) world().CancelCalls(*this, method);
}

void Component::CancelAllScheduled() {
    world().CancelCalls(*this, "");
}

bool Component::IsScheduled(std::string_view method) const {
    return world().HasCall(*this, method);
}

bool Component::CallMethod(std::string_view method, std::optional<int> arg) {
    const Method* m = Methods().Find(method);
    if (!m) {
        log::Error(Cat(TypeName(), " has no method ", method));
        return false;
    }
    // A call without an argument passes 0, so the method can't tell the two apart.
    m->call(*this, arg.value_or(0));
    return true;
}

uint64_t Component::StartSequence(TimedSequence sequence) {
    return world().StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(uint64_t id) {
    world().StopSequence(id);
}

void Component::StopAllSequences() {
    world().StopSequencesOf(*this);
}

}  // namespace fc
