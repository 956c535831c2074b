// A component that writes every callback it gets into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/physics.h"
#include "platform/core/world.h"

namespace fc::test {

// Inline with a local static, so all files that include this share one list, made on first use.
// Nothing here empties it.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder final : public Component {
    FC_COMPONENT(Recorder)
public:
    // Goes before the dot in each entry: label "box" touching an object named "ball" notes
    // "box.begin:ball". Give recorders different labels when their entries must be told apart.
    std::string label = "r";
    int frames = 0, steps = 0, pings = 0;
    void OnCreated() override { Note("created"); }
    void OnShown() override { Note("shown"); }
    void OnSceneStart() override { Note("start"); }
    void OnPhysicsStep() override {
        ++steps;
        Note("step");
    }
    void OnFrame() override {
        ++frames;
        Note("frame");
    }
    void OnContactBegin(Collider& o) override { Note("begin:" + o.object().name); }
    void OnContactContinue(Collider& o) override { Note("continue:" + o.object().name); }
    void OnContactEnd(Collider& o) override { Note("end:" + o.object().name); }
    void OnHidden() override { Note("hidden"); }
    void OnDestroyed() override { Note("destroyed"); }
    void Ping() {
        ++pings;
        Note("ping");
    }
    const MethodTable& Methods() const override {
        // Built on the first call and shared by all Recorders; it ties the text "Ping" to the
        // method.
        static const MethodTable t = MethodTable::For<Recorder>().Add("Ping", &Recorder::Ping);
        return t;
    }
    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

// Entries of the journal that start with `prefix`.
inline std::vector<std::string> JournalOf(const std::string& prefix) {
    std::vector<std::string> out;
    // rfind from position 0 can match only at the very start. Pass the dot as well, or "box" would
    // also take entries of "box2".
    for (const auto& e : Journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

inline int CountOf(const std::string& entry) {
    int n = 0;
    // Compares whole entries, unlike JournalOf; a match adds 1.
    for (const auto& e : Journal()) n += e == entry;
    return n;
}

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace fc::test
