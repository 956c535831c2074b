// A coin's column and colour, drawn from the group state all coins share, and its spin.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fc {

// What every CoinBehaviour shares, for the whole run of the app.
struct CoinGroupState {
    std::vector<float> xvals{-0.9f, 0.0f, 0.9f};
    float yOffset = 0.34f;
    int spawnedSofar = 0;
    int totalTobeSpawned = 5;
    int indexx = 1;
    int matIndex = 0;
    int lastPosIndex = 0;
    int lastmatIndex = 0;
    int columnProbability = 100;
    bool isZigzag = false;
    int zigzagCount = 0;
};

class CoinBehaviour final : public Component {
    FC_COMPONENT(CoinBehaviour)
public:
    ObjRef _coin;     // the body, moved into its column
    ObjRef coinSkin;  // the spinning skin with the coin mesh

    // The process-wide state (CoinGroupState), one struct: survives scene reloads, assigned back
    // to its initial values on a fresh launch.
    static inline CoinGroupState state;
    static inline std::vector<float>& xvals = state.xvals;
    static inline float& yOffset = state.yOffset;
    static inline int& spawnedSofar = state.spawnedSofar;
    static inline int& totalTobeSpawned = state.totalTobeSpawned;
    static inline int& indexx = state.indexx;
    static inline int& matIndex = state.matIndex;
    static inline int& lastPosIndex = state.lastPosIndex;
    static inline int& lastmatIndex = state.lastmatIndex;
    static inline int& columnProbability = state.columnProbability;
    static inline bool& isZigzag = state.isZigzag;
    static inline int& zigzagCount = state.zigzagCount;

    void OnSceneStart() override;  // the placement
    void OnFrame() override;       // the spin
    void SetMat(int mat);
    // The column table's offset for `index`; the middle (0) for an index outside it.
    static float ColumnX(int index);

private:
    void ZigZag();
};

}  // namespace fc
