// Cloning a template or a live object: the whole tree with behaviours and
// field values; references inside the tree go to the copies, references
// outside stay; creation steps run during the clone.

#include <gtest/gtest.h>

#include "tests/engine/recorder.h"

namespace vt::test {
namespace {

using Log = std::vector<std::string>;
using nlohmann::json;

json LevelDocument() {
    json inner = {{"id", "inner"},
                  {"tag", "obstacle"},
                  {"position", {1, 0, 0}},
                  {"components", {{{"type", "Recorder"}, {"label", "inner"}, {"other", "outside"}, {"peer", "level"}}}}};
    json sleepy = {{"id", "sleepy"}, {"active", false}, {"components", {{{"type", "Recorder"}, {"label", "sleepy"}}}}};
    json level = {{"id", "level"},
                  {"position", {0, 0, 50}},
                  {"rotation", {0, 90, 0}},
                  {"components",
                   {{{"type", "Recorder"},
                     {"label", "root"},
                     {"count", 3},
                     {"speed", 1.5},
                     {"other", "inner"},
                     {"peer", "inner"},
                     {"targets", {"inner", "outside", "level"}},
                     {"limits", {{"low", 1}, {"high", 2}, {"anchor", "inner"}}}}}},
                  {"children", {inner, sleepy}}};
    return {{"objects", {RecorderObject("outside")}}, {"templates", {level}}};
}

// Every reference of a copy of the level tree, checked against `root`'s own
// objects and the scene's "outside".
void ExpectWiredTo(Object* root, Object* outside) {
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 2u);
    Object* inner = root->children()[0];
    auto* r = root->Get<Recorder>();
    auto* i = inner->Get<Recorder>();
    EXPECT_EQ(r->other.get(), inner);
    EXPECT_EQ(r->peer.get(), i);
    ASSERT_GE(r->targets.size(), 3u);
    EXPECT_EQ(r->targets[0].get(), inner);
    EXPECT_EQ(r->targets[1].get(), outside);
    EXPECT_EQ(r->targets[2].get(), root);
    EXPECT_EQ(r->limits.anchor.get(), inner);
    EXPECT_EQ(i->other.get(), outside);
    EXPECT_EQ(i->peer.get(), r);
}

class Cloning : public RecordingTest {};

TEST_F(Cloning, TemplateCopiesTheTreeAndPointsInnerReferencesAtTheCopies) {
    auto engine = MakeEngine(LevelDocument());
    engine->RunFrame();
    Object* outside = engine->FindBySceneId("outside");
    const Template& level = *engine->content().FindTemplate("level");
    TakeLog();

    Object* a = engine->Clone(level);
    // creation steps during the clone; the inactive child waits for its activation
    EXPECT_EQ(TakeLog(), (Log{"root.Create", "inner.Create"}));
    Vec3 place(5, 0, 7);
    Object* b = engine->Clone(level, &place);
    TakeLog();
    ASSERT_NE(a, b);
    ExpectWiredTo(a, outside);
    ExpectWiredTo(b, outside);

    // field values and the template's own transform, without parent
    auto* r = a->Get<Recorder>();
    EXPECT_EQ(r->count, 3);
    EXPECT_FLOAT_EQ(r->speed, 1.5f);
    EXPECT_FLOAT_EQ(r->limits.high, 2);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->Position(), Vec3(0, 0, 50));
    EXPECT_NEAR(a->EulerAngles().y, 90, 1e-3);
    EXPECT_EQ(b->Position(), place);
    EXPECT_EQ(a->children()[0]->tag, "obstacle");
    EXPECT_EQ(engine->FindAllByTag("obstacle").size(), 2u);
    EXPECT_FALSE(a->children()[1]->activeSelf());

    a->children()[1]->SetActive(true);
    EXPECT_EQ(TakeLog(), Log{"sleepy.Create"});
    engine->RunFrame();
    EXPECT_EQ(Hooks(TakeLog(), {"FirstFrame"}),
              (Log{"root.FirstFrame", "inner.FirstFrame", "sleepy.FirstFrame", "root.FirstFrame", "inner.FirstFrame"}));
}

TEST_F(Cloning, LiveObjectCopiesItsCurrentValues) {
    auto engine = MakeEngine(LevelDocument());
    Object* outside = engine->FindBySceneId("outside");
    Object* original = engine->Clone(*engine->content().FindTemplate("level"));
    engine->RunFrame();
    auto* r = original->Get<Recorder>();
    r->count = 9;
    r->limits.low = -4;
    r->targets.push_back(outside);
    original->children()[0]->SetLocalPosition({0, 3, 0});
    original->Get<Recorder>()->SetEnabled(false);
    TakeLog();

    Object* copy = engine->Clone(*original);
    // a switched-off behaviour is still created
    EXPECT_EQ(TakeLog(), (Log{"root.Create", "inner.Create"}));
    ExpectWiredTo(copy, outside);
    auto* c = copy->Get<Recorder>();
    EXPECT_EQ(c->count, 9);
    EXPECT_FLOAT_EQ(c->limits.low, -4);
    ASSERT_EQ(c->targets.size(), 4u);
    EXPECT_EQ(c->targets[3].get(), outside);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(copy->children()[0]->localPosition(), Vec3(0, 3, 0));
    // the original is untouched
    ExpectWiredTo(original, outside);

    // a live child cloned alone: at its world place, without parent
    Object* child = engine->Clone(*original->children()[0]);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_LT(glm::length(child->Position() - original->children()[0]->Position()), 1e-4f);
    EXPECT_EQ(child->Get<Recorder>()->peer.get(), r);  // outside the cloned tree: stays
}

TEST_F(Cloning, ClonesAreRemovedWithTheSceneUnlessKeptAlive) {
    auto engine = MakeEngine(LevelDocument());
    Object* copy = engine->Clone(*engine->content().FindTemplate("level"));
    ObjectHandle h = copy->handle();
    ObjectHandle inner = copy->children()[0]->handle();
    engine->LoadScene("test");
    engine->RunFrame();
    EXPECT_EQ(handles::Resolve(h), nullptr);
    EXPECT_EQ(handles::Resolve(inner), nullptr);
    EXPECT_TRUE(engine->FindAllByTag("obstacle").empty());
}

// Loads and clones copy trees built once from the content: each load gets
// fresh objects with the file's values whatever play did to the last ones,
// and a template's references to the scene reach the scene of this load.
TEST_F(Cloning, EveryLoadStartsFromTheFilesValues) {
    auto engine = MakeEngine(LevelDocument());
    const Template& level = *engine->content().FindTemplate("level");
    Object* firstOutside = engine->FindBySceneId("outside");
    Object* first = engine->Clone(level);
    first->Get<Recorder>()->count = 40;
    first->Get<Recorder>()->targets.clear();
    first->children()[0]->Get<Recorder>()->other = ObjectRef(first);
    RecorderOf(*engine, "outside")->label = "changed";
    firstOutside->SetLocalPosition({9, 9, 9});

    engine->LoadScene("test");
    engine->RunFrame();
    Object* outside = engine->FindBySceneId("outside");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->localPosition(), Vec3(0));
    EXPECT_EQ(RecorderOf(*engine, "outside")->label, "outside");

    Object* again = engine->Clone(level);
    ExpectWiredTo(again, outside);
    EXPECT_EQ(again->Get<Recorder>()->count, 3);
    EXPECT_EQ(again->Get<Recorder>()->label, "root");

    // a template that points at a scene object gone from this load gets no reference
    engine->Destroy(outside);
    engine->RunFrame();
    Object* orphan = engine->Clone(level);
    EXPECT_EQ(orphan->children()[0]->Get<Recorder>()->other.get(), nullptr);
    EXPECT_EQ(orphan->Get<Recorder>()->targets[1].get(), nullptr);
    EXPECT_EQ(orphan->Get<Recorder>()->targets[0].get(), orphan->children()[0]);
}

TEST_F(Cloning, NewContentBringsItsOwnTrees) {
    auto engine = MakeEngine(LevelDocument());
    json changed = LevelDocument();
    changed["objects"][0]["components"][0]["label"] = "renamed";
    changed["templates"][0]["components"][0]["count"] = 8;
    auto content = std::make_shared<Content>();
    std::vector<std::string> errors;
    content->AddDocument("test.json", changed, errors);
    ASSERT_TRUE(errors.empty());
    engine->UseContent(content);
    engine->LoadScene("test");
    engine->RunFrame();
    EXPECT_EQ(RecorderOf(*engine, "outside")->label, "renamed");
    Object* copy = engine->Clone(*engine->content().FindTemplate("level"));
    EXPECT_EQ(copy->Get<Recorder>()->count, 8);
    ExpectWiredTo(copy, engine->FindBySceneId("outside"));
}

// Ids outlive the content they came from: a tree kept alive through new
// content still answers with its ids once the old trees are gone.
TEST_F(Cloning, AKeptTreeKeepsItsIdsAfterItsContentIsReplaced) {
    auto engine = MakeEngine(LevelDocument());
    Object* kept = engine->Clone(*engine->content().FindTemplate("level"));
    engine->KeepAlive(kept);
    json other = {{"objects", {RecorderObject("elsewhere")}}};
    auto content = std::make_shared<Content>();
    std::vector<std::string> errors;
    content->AddDocument("other.json", other, errors);
    ASSERT_TRUE(errors.empty());
    engine->UseContent(content);
    for (int load = 0; load < 2; ++load) {
        engine->LoadScene("test");
        engine->RunFrame();
    }
    EXPECT_EQ(kept->sceneId.str(), "level");
    EXPECT_EQ(kept->children()[0]->sceneId.str(), "inner");
    EXPECT_EQ(kept->children()[0]->name, "inner");
    EXPECT_EQ(engine->FindBySceneId("outside"), nullptr);
    EXPECT_NE(engine->FindBySceneId("elsewhere"), nullptr);
}

// A tree of many objects that point at one another: every reference inside a
// copy reaches the copy's own object, at a load and at each kind of clone.
json ChainDocument(int links) {
    json children = json::array();
    for (int i = 0; i < links; ++i)
        children.push_back({{"id", "link" + std::to_string(i)},
                            {"components",
                             {{{"type", "Recorder"},
                               {"label", "link" + std::to_string(i)},
                               {"other", "link" + std::to_string((i + 1) % links)},
                               {"peer", "link" + std::to_string((i + links - 1) % links)}}}}});
    json chain = {{"id", "chain"}, {"children", children}};
    return {{"objects", {chain, RecorderObject("gone")}}, {"templates", {chain}}};
}

void ExpectChainWired(const Object* chain, int links) {
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->children().size(), static_cast<size_t>(links));
    for (int i = 0; i < links; ++i) {
        const Recorder* r = chain->children()[i]->Get<Recorder>();
        EXPECT_EQ(r->other.get(), chain->children()[(i + 1) % links]) << "link " << i;
        EXPECT_EQ(r->peer.get(), chain->children()[(i + links - 1) % links]->Get<Recorder>()) << "link " << i;
    }
}

TEST_F(Cloning, ManyObjectsPointingAtOneAnotherAreWiredToTheirCopies) {
    constexpr int kLinks = 150;
    auto engine = MakeEngine(ChainDocument(kLinks));
    for (int load = 0; load < 3; ++load) {
        ExpectChainWired(engine->FindBySceneId("chain"), kLinks);
        ExpectChainWired(engine->Clone(*engine->content().FindTemplate("chain")), kLinks);
        ExpectChainWired(engine->Clone(*engine->FindBySceneId("chain")), kLinks);
        engine->LoadScene("test");
        engine->RunFrame();
    }
    EXPECT_NE(engine->FindBySceneId("gone"), nullptr);

    // content without an id: after the next load nothing answers to it
    json fewer = ChainDocument(kLinks);
    fewer["objects"].erase(1);
    auto content = std::make_shared<Content>();
    std::vector<std::string> errors;
    content->AddDocument("test.json", fewer, errors);
    ASSERT_TRUE(errors.empty());
    engine->UseContent(content);
    engine->LoadScene("test");
    engine->RunFrame();
    EXPECT_EQ(engine->FindBySceneId("gone"), nullptr);
    ExpectChainWired(engine->FindBySceneId("chain"), kLinks);
}

}  // namespace
}  // namespace vt::test
