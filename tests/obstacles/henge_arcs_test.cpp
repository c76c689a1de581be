// The electric henge's arcs as the game's own level draws them: in every
// frame, an arc strikes (is drawn from post to post) exactly while the
// henge's lethal volume is on; while the arc ends are still growing toward
// each other nothing but their sparks shows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/contact_volume.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "game/saved_keys.h"
#include "obstacles/obstacle.h"

namespace {

std::unique_ptr<vt::Engine> OpenPlayScreen(int world1Level) {
    auto e = std::make_unique<vt::Engine>();
    keys::SetMarker(keys::kHomeScreen);
    keys::SetMarker(keys::kGameplayStart);
    keys::SetMarker(keys::kPersonalizedAds);
    e->store().SetInt(keys::kLevel, world1Level);
    e->UseContent(vt::Content::Read(VANTREL_CONTENT_DIR));
    e->Start();
    return e;
}

Obstacle* FindHenge(vt::Engine& e) {
    for (Obstacle* o : e.FindAll<Obstacle>())
        if (o->electricColl) return o;
    return nullptr;
}

TEST(HengeArcs, DrawnExactlyWhileTheHengeIsLethal) {
    auto e = OpenPlayScreen(17);  // world 1, level 18: one henge, no press, the arcs cycle
    int lethal = 0, growing = 0;
    for (int f = 0; f < 60 * 9; ++f) {
        e->RunFrame(1.0 / 60.0);
        Obstacle* henge = FindHenge(*e);
        ASSERT_NE(henge, nullptr);
        std::vector<vt::Lightning*> arcs;
        henge->object().GetAllInChildren(arcs);
        ASSERT_EQ(arcs.size(), 6U) << "three pairs of arcs";
        const bool deadly = henge->electricColl->IsActiveAndEnabled();
        int striking = 0, shown = 0;
        float span = 0;  // road covered by striking arcs, summed over the pairs
        for (vt::Lightning* arc : arcs) {
            shown += arc->IsActiveAndEnabled() ? 1 : 0;
            if (!arc->Striking()) continue;
            ++striking;
            span += std::abs(arc->to->Position().x - arc->from->Position().x);
        }
        EXPECT_EQ(striking > 0, deadly) << "frame " << f;
        if (deadly) {
            // each pair strikes across the whole road: one arc post to post, or
            // in the frame the ends meet, two halves
            EXPECT_NEAR(span, 3 * 6.0f, 0.05f) << "frame " << f;
            ++lethal;
        } else if (shown > 0) {
            ++growing;
        }
    }
    EXPECT_GT(lethal, 60) << "the henge was lethal in some frames";
    EXPECT_GT(growing, 5) << "the ends grew toward each other first";
}

}  // namespace
