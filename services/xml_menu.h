// The cross-promotion menu of the start scene. While the loading popup shows, XMLMenu fetches
// a small XML catalogue of other apps; each entry marked for showing becomes a tile with the
// app's picture on the menu page, and a close button appears 4 seconds after the first tile.
// Every entry reached also writes the rate offer's level number and text into the ad manager.
// A catalogue that cannot be fetched or used, or an entry not marked for showing, sends the
// player on to the game scene at once.
//
// The network is waited for at most a second (unscaled) while the loading popup shows: for the
// catalogue, then for the pictures until the menu is up; a picture that misses it counts as
// failed. The last good catalogue is kept in the store (catalogue_download.h): when there is
// one it is shown at once, and this launch's download, however late, is kept for the next.
//
// Catalogue: the elements "app" under an element "apps", anywhere, in document order. Each is
// read by the position of its first six child nodes, whatever their names: 1 the app's link,
// 2 its picture's address, 3 the show flag ("1" exactly), 4 the rate level number, 5 the rate
// text, 6 a sixth value kept in the ad manager.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"

namespace fc {

class UiImage;
struct Image;

// The catalogue's default address. The front end sets the real one (a setting).
inline constexpr const char* kDefaultCatalogueUrl = "https://promo.fishcatch.example/Apps.xml";

// What one catalogue may cost at start-up; a real menu has a few dozen entries. Entries past
// the first kMaxMenuEntries are not read; an entry whose picture has more than
// kMaxMenuPicturePixels pixels, or would take the pictures kept past kMaxMenuPictureBytes in
// all, is dropped. Each drop is said in the log.
inline constexpr int kMaxMenuEntries = 32;
inline constexpr long long kMaxMenuPicturePixels = 1024 * 1024;
inline constexpr size_t kMaxMenuPictureBytes = size_t{32} << 20;

class XMLMenu final : public Component {
    FC_COMPONENT(XMLMenu)
public:
    std::string _link = kDefaultCatalogueUrl;
    ObjRef _promoButton;        // the tile template: a PromoApp and a button
    ObjRef _parent;             // where the tiles go, in catalogue order
    ObjRef _menuadd;            // the menu page, hidden until the first tile
    ObjRef _closemenuadbutton;  // hidden until 4 seconds after a tile

    void OnSceneStart() override;
    void closemenuad();
    const MethodTable& Methods() const override;

private:
    TimedSequence MenuSequence();
    TimedSequence ProcessCatalogue(std::string text, double pictureDeadline);
    TimedSequence CloseButtonSequence();
    // The ad manager's Callnextscene; without a manager the game scene is loaded directly.
    void NextScene();
    void AddTile(const Sprite& picture, const std::string& url);
    // Whether a picture of that size may be kept; logs the drop when not.
    bool KeepPicture(const Image& image, const std::string& pictureUrl);

    size_t pictureBytes_ = 0;  // decoded pixels kept by this menu's tiles
};

// One tile of the menu: the app's picture; a tap opens the app's link.
class PromoApp final : public Component {
    FC_COMPONENT(PromoApp)
public:
    Ref<UiImage> _image;
    std::string _url;

    void Setup(const Sprite& sprite, const std::string& url);
    void OnClick();
    const MethodTable& Methods() const override;
};

// The rate level number of a catalogue entry: a whole decimal number, white space around it
// and a leading sign allowed; anything else (or a number out of range) is none.
std::optional<int> ParseWholeNumber(std::string_view text);

}  // namespace fc
