// The shipped tower models on their pedestals: at every height ring the turret's holder rests
// on the top of its column, seen from the side as from above (no gap when the camera tilts).
#include <gtest/gtest.h>

#include "platform/render/shape_renderer.h"
#include "tower_field.h"
#include "units/tower_db.h"

namespace game::test {
namespace {

class TowerModels : public TowerField {
protected:
    TowerModels() : TowerField(RINGHOLD_DATA_DIR) {}

    // World height of the top (or bottom) of the solid a renderer draws.
    static float Extent(const engine::ShapeRenderer& r, float side) {
        const engine::Transform& t = r.transform();
        float local = r.center.y + side * r.size.y * 0.5f;
        return t.TransformPoint({0, local, 0}).y;
    }
    static float ColumnTop(UnitTower& tower) {
        auto* column = tower.pedestalTurret->GetComponent<engine::ShapeRenderer>();
        EXPECT_NE(column, nullptr) << tower.unitName;
        return column ? Extent(*column, 1) : 0;
    }
    // The lowest point of what the holder itself draws.
    static float HolderBottom(UnitTower& tower) {
        auto* holder = tower.cannonHolder->GetComponent<engine::ShapeRenderer>();
        EXPECT_NE(holder, nullptr) << tower.unitName;
        return holder ? Extent(*holder, -1) : 0;
    }
};

TEST_F(TowerModels, EveryKindRestsOnItsColumnAtEveryHeightRing) {
    StartField();
    std::vector<UnitTower*> kinds = Tower_DB::Load(world)->GetList();
    ASSERT_GE(kinds.size(), 6u);
    // Each kind on a pedestal of every ring (rings grow to different heights), the first kind
    // on the centre too.
    std::vector<std::pair<UnitTower*, int>> built;
    for (int k = 0; k < int(kinds.size()) && k < 6; ++k) {
        std::vector<int> nodes = {1 + k, 7 + k, 13 + k};
        if (k == 0) nodes.push_back(0);
        for (int node : nodes) built.push_back({Place(kinds[k]->prefabID, node), node});
    }
    Wait(1.f);
    for (bool grown : {true, false}) {
        if (grown)
            manager->GrowthTower();
        else
            manager->PreviewTower();
        Wait(1.1f);
        for (auto [tower, node] : built) {
            ASSERT_NE(tower, nullptr) << "node " << node;
            EXPECT_NEAR(HolderBottom(*tower), ColumnTop(*tower), 0.02f)
                << tower->unitName << " on node " << node << (grown ? " grown" : " lowered");
        }
    }
}

}  // namespace
}  // namespace game::test
