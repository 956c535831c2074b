// A coin's column and colour, drawn from the group state all coins share, and its spin.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

class CoinBehaviour final : public Component {
    FC_COMPONENT(CoinBehaviour)
public:
    ObjRef _coin;     // the body, moved into its column
    ObjRef coinSkin;  // the spinning skin with the coin mesh

    // Shared by every coin; they survive scene reloads and reset at a launch.
    static inline std::vector<float> xvals{-0.9f, 0.0f, 0.9f};
    static inline float yOffset = 0.34f;
    static inline int spawnedSofar = 0;
    static inline int totalTobeSpawned = 5;
    static inline int indexx = 1;
    static inline int matIndex = 0;
    static inline int lastPosIndex = 0;
    static inline int lastmatIndex = 0;
    static inline int columnProbability = 100;
    static inline bool isZigzag = false;
    static inline int zigzagCount = 0;

    void OnSceneStart() override;  // the placement
    void OnFrame() override;       // the spin
    void SetMat(int mat);
    // The column table's offset for `index`; the middle (0) for an index outside it.
    static float ColumnX(int index);

private:
    void ZigZag();
};

}  // namespace fc
