/*
 * Fills one process-wide set of level data, colours, materials and meshes, which the scene builder
 * then reads through Assets. LoadAssets picks the level table, parses it, and goes on to build the
 * track, materials and meshes only if the table is good. A failed load can be repeated, because
 * the lists that grow by push_back are touched only after the table has passed. Assets does no
 * loading itself and returns an empty set until LoadAssets has succeeded.
 */
#include "content/assets.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "content/meshes.h"
#include "content/shipped_levels.h"
#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "run/level_table.h"

namespace fc::content {
namespace {

GameAssets g_assets;
// Set as the last step of LoadAssets, so a failed load does not count as done.
bool g_loaded = false;

// Turns 0 to 255 channels into 0 to 1 with full opacity: 60 becomes about 0.235.
Color Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

// A winding closed track: a wobbly loop of about 3 km with gentle hills.
std::vector<Vec3> TrackPoints() {
    // The radius is 420 with two waves of 90 and 45 on top, so it stays between 285 and 555; z is
    // squashed to 0.8 and the height swings by 6 either way, four times a lap.
    std::vector<Vec3> pts;
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        // Points are 7.5 degrees apart and stop at 352.5, so the first point is not repeated at
        // the end.
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / n;
        float r = 420 + 90 * std::sin(3 * a) + 45 * std::cos(5 * a + 0.7f);
        pts.push_back({r * std::cos(a), 6 * std::sin(4 * a), r * std::sin(a) * 0.8f});
    }
    return pts;
}

}  // namespace

std::string LevelTablePath() {
    // A variable that is set but empty counts as unset.
    if (const char* p = std::getenv("FISHCATCH_LEVELS"); p && *p) return p;
    return "";
}

bool LoadAssets(std::vector<std::string>& errors) {
    if (g_loaded) return true;
    GameAssets& a = g_assets;
    // The four tables are parallel, so a new colour needs an entry in each. They are assigned
    // rather than appended, which keeps a repeated load from doubling them.
    a.colorsUsed = {Rgb(60, 200, 90),  Rgb(235, 60, 60), Rgb(250, 210, 40),
                    Rgb(40, 190, 180), Rgb(200, 30, 80), Rgb(240, 170, 30)};
    a.colorsSecondry = {Rgb(10, 80, 20), Rgb(90, 10, 10), Rgb(100, 80, 0),
                        Rgb(0, 70, 70),  Rgb(80, 0, 30),  Rgb(90, 60, 0)};
    a.boxSecondary = {Rgb(90, 220, 120), Rgb(245, 100, 100), Rgb(255, 225, 90),
                      Rgb(80, 215, 205), Rgb(225, 70, 115),  Rgb(250, 195, 80)};
    a.boxBoltColors = {Rgb(30, 110, 50), Rgb(140, 30, 30), Rgb(150, 120, 10),
                       Rgb(20, 100, 95), Rgb(120, 10, 50), Rgb(140, 90, 10)};

    const std::string path = LevelTablePath();
    // Used as the prefix of parse errors, so a message tells which table it is about.
    const std::string name = path.empty() ? "the built-in levels.csv" : path;
    std::string text;
    if (path.empty()) {
        text = ShippedLevelTable();
    } else {
        std::string why;
        // The size cap makes an oversized file a reported error instead of a long read.
        if (!ReadSmallFile(path, kMaxLevelTableBytes, &text, &why)) {
            errors.push_back("cannot read the level table: " + why);
            return false;
        }
    }
    // Three colour slots, and as many colours as colorsUsed holds, here six.
    LevelTableLimits limits{3, static_cast<int>(a.colorsUsed.size())};
    LevelTableResult table = ParseLevelTable(text, limits);
    if (!table.Ok()) {
        for (auto& e : table.errors) errors.push_back(name + ": " + e);
        // A table can fail without a parse error of its own; this line makes sure the caller still
        // gets a reason.
        if (table.errors.empty()) errors.push_back(name + ": no level");
        return false;
    }
    a.levels = std::move(table.levels);

    // Built before the road mesh, which is made from this path.
    a.track = std::make_shared<TrackPath>(TrackPoints(), true);
    // Slot order: 0 green, 1 red, 2 yellow; the names carry the colour word the boxes count by.
    const char* slotNames[3] = {"green", "red", "yellow"};
    for (int i = 0; i < 3; ++i) {
        a.coinMats.push_back(std::make_shared<Material>(slotNames[i], a.colorsUsed[i]));
        // Box body and bolt materials start without a colour of their own, while the coin
        // materials start with the first three table colours.
        a.boxMats.push_back(std::make_shared<Material>(std::string(slotNames[i]) + " box body"));
        a.boxBoltMats.push_back(
            std::make_shared<Material>(std::string(slotNames[i]) + " box bolts"));
        // Indexing the literal gives the letter, so the meshes are named FishA, FishB and FishC,
        // and i also selects the shape.
        a.coinMeshes.push_back(MakeFish((std::string("Fish") + "ABC"[i]).c_str(), i));
    }
    a.roadMat = std::make_shared<Material>("road", Color::White());
    a.roadMat->mainTexture = MakeRoadTexture();
    a.enviObjsMat = std::make_shared<Material>("environment", Color::White());
    a.carrierMat = std::make_shared<Material>("carrier", Rgb(70, 90, 160));
    a.obstacleMat = std::make_shared<Material>("obstacle", Rgb(90, 90, 100));
    a.boosterMat = std::make_shared<Material>("booster", Rgb(255, 200, 40));
    a.boosterMat->SetColor(kEmissionColor, Rgb(120, 90, 0));
    a.enemyMat = std::make_shared<Material>("enemy", Color::White());
    a.glassMat = std::make_shared<Material>("glass", Color{0.8f, 0.95f, 1.0f, 0.5f});

    // The road follows the same path object that the scene gives to its track.
    a.roadMesh = MakeRibbon("Road", *a.track, 3.6f, 2.0f);
    // A box stands on the road, low enough for a fish to slide in over its front wall; the band
    // of its own colour runs round its middle.
    a.boxMesh = MakeOpenBox("Box", {0.8f, 0.5f, 0.9f}, 0.07f);
    a.boxBand = MakeBox("BoxBand", {0.84f, 0.15f, 0.94f}, {0, 0.19f, 0});
    a.bolt = MakeBolt("Bolt");
    a.carrierBody = MakeCarrier("CarrierBody");
    a.carrierGlass = MakeCarrierGlass("CarrierGlass");
    a.wheel = MakePrism("Wheel", 12, 0.3f, 0.22f);
    // The obstacles' three shapes are cages round their gem.
    a.cube = MakeCage("Cube", 4, 0.39f, 0.56f, 0.06f);
    a.prism = MakeCage("Prism", 6, 0.33f, 0.56f, 0.05f);
    a.ball = MakeHoops("Ball", 0.32f, 0.05f);
    a.gem = MakeBall("Gem", 0.22f, 3, 6);
    a.star = MakeStar("Star", 0.42f);
    a.enemyA = MakeSpikyBall("EnemyShapeA", 0.36f);
    a.enemyB = MakeCrystal("EnemyShapeB", 0.34f);
    a.tree = MakeTree("Tree");
    a.rock = MakeRock("Rock", 1.2f);
    a.coinHalo = MakePrism("CoinHalo", 10, 0.18f, 0.04f);
    g_loaded = true;
    return true;
}

const GameAssets& Assets() {
    return g_assets;
}

}  // namespace fc::content
