/*
 * Turns each creep payment into a label taken from a pool that grows on demand. The subscription
 * made on enable feeds Show, which claims a free entry; Update then raises, fades and finally
 * hides it. The time left in an entry decides whether it is running or free.
 */
#include "ui/coin_popups.h"

#include <algorithm>

#include "battle/kestrom.h"
#include "platform/gameobject.h"
#include "platform/render/world_labels.h"
#include "platform/world.h"

namespace game {

void CoinPopups::Fields(engine::FieldVisitor& v) {
    v("color", color);
    v("fontSize", fontSize);
    v("duration", duration);
    v("riseSpeed", riseSpeed);
    v("lift", lift);
}

void CoinPopups::OnEnable() {
    Kestrom::onCreepPaidE.Subscribe(*this,
                                    [this](engine::Vec3 pos, int coins) { Show(pos, coins); });
}

void CoinPopups::OnDisable() {
    Kestrom::onCreepPaidE.Unsubscribe(*this);
    // Running labels are dropped too, so that enabling again starts with free entries instead of
    // old texts frozen halfway.
    for (Popup& p : popups_) {
        p.left = 0;
        if (p.obj) p.obj->SetActive(false);
    }
}

// The result refers into popups_, so use it before the next call, which may grow the vector and
// move its entries.
CoinPopups::Popup& CoinPopups::FreePopup() {
    for (Popup& p : popups_)
        if (p.left <= 0 && p.obj) return p;
    engine::GameObject* obj = world().CreateObject("CoinPopup", &transform());
    Popup& p = popups_.emplace_back();
    p.obj = obj;
    p.text = obj->AddComponent<engine::WorldText>();
    p.text->offset = {};
    return p;
}

void CoinPopups::Show(engine::Vec3 pos, int coins) {
    if (coins <= 0 || !isActiveAndEnabled()) return;
    Popup& p = FreePopup();
    p.left = duration;
    p.text->text = "+" + std::to_string(coins);
    p.text->color = color;
    p.text->fontSize = fontSize;
    p.obj->transform().SetPosition(pos + engine::Vec3{0, lift, 0});
    p.obj->SetActive(true);
}

void CoinPopups::Update() {
    float dt = world().time().deltaTime;
    for (Popup& p : popups_) {
        if (p.left <= 0 || !p.obj) continue;
        p.left -= dt;
        if (p.left <= 0) {
            p.obj->SetActive(false);
            continue;
        }
        p.obj->transform().SetPosition(p.obj->transform().position() +
                                       engine::Vec3{0, riseSpeed * dt, 0});
        // Full colour for the first half, then a fade to nothing.
        float t = duration > 0 ? p.left / duration : 0;
        // With a duration of 0.9, 0.45 s left gives t = 0.5 and still the full alpha; 0.225 s left
        // gives t = 0.25 and half of it.
        p.text->color = color.WithAlpha(color.a * std::min(1.f, t * 2));
    }
}

std::vector<const engine::WorldText*> CoinPopups::Shown() const {
    std::vector<const engine::WorldText*> out;
    for (const Popup& p : popups_)
        if (p.left > 0 && p.obj && p.obj->activeSelf()) out.push_back(p.text);
    return out;
}

}  // namespace game
