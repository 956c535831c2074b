/*
 * Remembers the vertices built for an element, with the key they were built from, so an unchanged
 * element can be drawn without building it again. Kept and Replay look an entry up, Keep stores
 * one after a miss, and Forget drops those not drawn lately, judged by the build number the others
 * record.
 */
#include "platform/render/ui_vertex_memo.h"

#include <iterator>

namespace fc {

bool UiVertexMemo::Key::operator==(const Key& o) const {
    if (count != o.count || tag != o.tag || count > kCapacity) return false;
    for (int i = 0; i < count; ++i)
        if (!(values[i] == o.values[i])) return false;  // a NaN never matches: built afresh
    return true;
}

bool UiVertexMemo::Replay(const void* element, const Key& key, std::vector<UiVertex>& out,
                          uint64_t build, bool* again) {
    const std::vector<UiVertex>* kept = Kept(element, key, build, again);
    if (!kept) return false;
    out.insert(out.end(), kept->begin(), kept->end());
    return true;
}

const std::vector<UiVertex>* UiVertexMemo::Kept(const void* element, const Key& key, uint64_t build,
                                                bool* again) {
    const auto it = entries_.find(element);
    if (it == entries_.end() || !it->second.valid || !(it->second.key == key)) return nullptr;
    // Read before drawn is updated: true only when the entry was last used in the build just
    // before, such as 6 for build 7.
    if (again) *again = it->second.drawn + 1 == build;
    it->second.drawn = build;
    return &it->second.vertices;
}

void UiVertexMemo::Keep(const void* element, const Key& key, const std::vector<UiVertex>& out,
                        size_t from, uint64_t build) {
    Entry& e = entries_[element];
    // An entry already used in this build stays as it is, so vertices handed out by Kept are not
    // overwritten by this call.
    if (e.valid && e.drawn == build) return;
    e.key = key;
    e.valid = key.count <= Key::kCapacity;
    e.drawn = build;
    e.vertices.assign(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

void UiVertexMemo::Forget(uint64_t build, uint64_t builds) {
    std::erase_if(entries_,
                  [&](const auto& entry) { return build - entry.second.drawn >= builds; });
}

}  // namespace fc
