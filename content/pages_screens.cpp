// Pages of the screens: level complete, level fail, settings, skip and coming soon.
#include "content/pages.h"
#include "run/game_manager.h"

namespace fc::content {

void BuildScreenPages(Ui& ui, SceneObject& canvas, GameManager& gm, SceneObject& /*hud*/,
                      PageSet& pages) {
    SceneObject& complete = ui.Page("LevelComplete", canvas, kPanel);
    ui.Label("CompleteTitle", complete, "LEVEL COMPLETE", kCentre, {0, 520}, {1000, 140}, 96);
    ui.Button("NextButton", complete, "NEXT", kCentre, {0, -300}, {560, 170}).Bind(gm, "NextLevel");
    ui.Button("CompleteRetryButton", complete, "RETRY", kCentre, {0, -520}, {420, 130}, kButtonDark)
        .Bind(gm, "RestartButton");

    SceneObject& fail = ui.Page("LevelFail", canvas, kPanel);
    ui.Label("FailTitle", fail, "WRONG COLOUR!", kCentre, {0, 520}, {1000, 140}, 96);
    gm.endScoreText = &ui.Label("EndScore", fail, "", kCentre, {0, 300}, {600, 80}, 56);
    gm.endHighScoreText = &ui.Label("EndBest", fail, "", kCentre, {0, 200}, {600, 70}, 44);
    ui.Button("FailRetryButton", fail, "RETRY", kCentre, {0, -300}, {560, 170})
        .Bind(gm, "RestartButton");

    SceneObject& settings = ui.Page("Settings", canvas, kPanel);
    ui.Label("SettingsTitle", settings, "SETTINGS", kCentre, {0, 600}, {800, 140}, 96);
    ui.Switch("SettingsCloseButton", settings, "CLOSE", {0, -600}, nullptr, true);

    SceneObject& skip = ui.Page("LevelSkip", canvas, kPanel);
    ui.Label("SkipTitle", skip, "SKIPPING LEVEL...", kCentre, {0, 0}, {1000, 140}, 80);

    SceneObject& soon = ui.Page("ComingSoon", canvas, kPanel);
    ui.Label("ComingSoonTitle", soon, "MORE LEVELS COMING SOON", kCentre, {0, 300}, {1000, 140},
             64);
    ui.Button("ComingSoonRetryButton", soon, "PLAY AGAIN", kCentre, {0, -300}, {560, 170})
        .Bind(gm, "RestartButton");
    soon.SetActive(false);

    pages.complete = &complete;
    pages.fail = &fail;
    pages.settings = &settings;
    pages.skip = &skip;
    pages.comingSoon = &soon;
}

}  // namespace fc::content
