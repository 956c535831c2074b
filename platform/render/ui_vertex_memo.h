// The vertices each element of the UI gave when last drawn, and the inputs it gave them from.
// Drawn again from the same inputs, an element's vertices are copied rather than built again:
// a steady frame tessellates no shape and lays no outline, and, once every element has been
// seen, allocates nothing.
//
// The key must hold everything the element's vertices are made from; they are then a function
// of the key alone, so an element whose address is reused by another can never replay the wrong
// vertices: a different key builds afresh.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/ui_vertex.h"

namespace fc {

class UiVertexMemo {
public:
    struct Key {
        static constexpr int kCapacity = 24;
        float values[kCapacity] = {};
        int count = 0;
        uint64_t tag = 0;  // an input that is not a number: a layout's generation

        Key& Add(float v) {
            if (count < kCapacity) values[count] = v;
            ++count;  // an overfull key never matches (see Replay)
            return *this;
        }
        Key& Add(Vec2 v) { return Add(v.x).Add(v.y); }
        Key& Add(Color c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
        bool operator==(const Key& o) const;
    };

    // Appends the element's kept vertices to `out` when they were made from `key`; `again`
    // says whether it drew them in the build before too.
    bool Replay(const void* element, const Key& key, std::vector<UiVertex>& out, uint64_t build,
                bool* again = nullptr);
    // The same without the copy: the element's kept vertices when they were made from `key`,
    // null otherwise. They stay where they are until the next Forget(), and until a Keep() for
    // this element in a later build.
    const std::vector<UiVertex>* Kept(const void* element, const Key& key, uint64_t build,
                                      bool* again = nullptr);
    // Keeps out[from …] as the element's vertices, made from `key`. An element drawn a second
    // time in one build keeps what it drew first, which may be in use still.
    void Keep(const void* element, const Key& key, const std::vector<UiVertex>& out, size_t from,
              uint64_t build);
    // Lets go of the elements not drawn in the last `builds` builds.
    void Forget(uint64_t build, uint64_t builds);
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        Key key;
        bool valid = false;
        uint64_t drawn = 0;
        std::vector<UiVertex> vertices;
    };
    std::unordered_map<const void*, Entry> entries_;
};

}  // namespace fc
