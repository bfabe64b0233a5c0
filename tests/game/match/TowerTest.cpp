/*
 * Checks the life of a tower: set up by its half, losing a block for each hit, crushed by the last
 * one, and rebuilt by Spawn. PlaceTowers puts towers on a half through its SideManager, so they
 * are registered and coloured as in a match. Most tests call Damage directly and one sends a real
 * ball through physics. Bookkeeping and effects show at once, while block drops and the removal of
 * crushed towers need frames, so the order of hits and Frames calls matters.
 */
#include "game/match/Tower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Euler.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/Ball.h"
#include "tests/game/match/SidesTestWorld.h"

namespace {

using sidestest::SidesWorld;

// Places `count` three-block towers on a half, as a layout would.
std::vector<Tower*> PlaceTowers(SidesWorld& scene, EnPlayingSide side, int count) {
    // All the towers come from one loaded prefab, repeated `count` times.
    const auto prefab = engine::ContentLibrary::Of(scene.world)->Load<engine::Prefab>("Towers/Tower3");
    scene.Side(side)->Spawn(
        std::vector<std::shared_ptr<const engine::Prefab>>(static_cast<size_t>(count), prefab));
    std::vector<Tower*> towers;
    // Returns what the half has registered, which would include towers placed earlier. The raw
    // pointers do not notice a tower's end: after a crushed tower is removed in the next frame,
    // they must not be followed.
    for (const auto& tower : scene.Side(side)->Towers) {
        towers.push_back(tower.Get());
    }
    return towers;
}

// In the order of views, lowest block first, so index 0 is the block the next hit takes.
std::vector<float> BlockHeights(const Tower& tower) {
    std::vector<float> heights;
    for (const auto& block : tower.views) {
        heights.push_back(block->GetTransform().Position().y);
    }
    return heights;
}

TEST(TowerDamage, ThreeHitsKnockOutTheBlocksAndTheLastOneCrushesTheTower) {
    struct Case {
        int towersOnHalf;
        bool gateOpens;
    };
    // The third hit empties a half with one tower and so opens its gate; with two, one tower is
    // left and the gate stays shut.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.towersOnHalf);
        SidesWorld scene;
        Tower* tower = PlaceTowers(scene, EnPlayingSide::ENEMY, c.towersOnHalf).front();
        ASSERT_EQ(tower->views.size(), 3u);
        // Handles rather than pointers, because they turn false once their object is destroyed,
        // and that is what is checked later.
        const engine::Handle<engine::GameObject> bottom = tower->views[0];
        const engine::Handle<engine::GameObject> top = tower->views[2];
        const engine::Handle<engine::GameObject> towerObject = &tower->GetGameObject();

        tower->Damage();
        scene.Frames(10);  // the drop takes 0.1 s
        EXPECT_FALSE(bottom);
        // The block at the bottom goes, not the one on top; the two above move down and settle one
        // block height, 0.78, apart.
        ASSERT_EQ(tower->views.size(), 2u);
        EXPECT_EQ(tower->views.back(), top);
        const std::vector<float> afterFirst = BlockHeights(*tower);
        EXPECT_FLOAT_EQ(afterFirst[0], 0.0f);
        EXPECT_FLOAT_EQ(afterFirst[1], 0.78f);

        tower->Damage();
        scene.Frames(10);
        ASSERT_EQ(tower->views.size(), 1u);
        EXPECT_FLOAT_EQ(BlockHeights(*tower)[0], 0.0f);
        // Losing blocks is not yet a crash: the count moves only with the last one.
        EXPECT_EQ(scene.enemySide->CountCrashesTowers, 0);

        // The tower leaves the half's list within this call, but its object lives until the next
        // frame, so the extra hit still reaches a valid tower.
        tower->Damage();
        tower->Damage();  // a second contact before the crushed tower is gone counts for nothing
        EXPECT_EQ(scene.enemySide->CountCrashesTowers, 1);
        EXPECT_EQ(scene.enemySide->Towers.size(), static_cast<size_t>(c.towersOnHalf - 1));
        EXPECT_EQ(scene.enemy.gate->IsOpen, c.gateOpens);
        EXPECT_EQ(scene.enemy.wall->ActiveSelf(), !c.gateOpens);
        scene.Frames(1);
        EXPECT_FALSE(towerObject);
        EXPECT_FALSE(top);

        const auto crushed = scene.Traced("towerCrushed");
        ASSERT_EQ(crushed.size(), 1u);
        EXPECT_EQ(crushed[0]["side"], "ENEMY");
        // Counted after the removal: 0 with one tower on the half, 1 with two.
        EXPECT_EQ(crushed[0]["towersLeft"], c.towersOnHalf - 1);
        EXPECT_EQ(scene.Traced("gateOpened").size(), c.gateOpens ? 1u : 0u);
    }
}

TEST(TowerDamage, CrashEffectOfTheTypeAtTheBottomBlockInTheColourOfTheHalf) {
    struct Case {
        EnPlayingSide side;
        Tower::EnTypeTower type;
        std::string effect;
    };
    // The last case casts a number to the type and expects the big effect as the fallback.
    for (const Case& c : {Case{EnPlayingSide::ENEMY, Tower::EnTypeTower::BIG, "BigCrash"},
                          Case{EnPlayingSide::PLAYER, Tower::EnTypeTower::MIDDLE, "MiddleCrash"},
                          Case{EnPlayingSide::ENEMY, Tower::EnTypeTower::SMALL, "SmallCrash"},
                          Case{EnPlayingSide::PLAYER, static_cast<Tower::EnTypeTower>(7), "BigCrash"}}) {
        SCOPED_TRACE(c.effect);
        SidesWorld scene;
        Tower* tower = PlaceTowers(scene, c.side, 1).front();
        // Changes the type alone and leaves the blocks as they are, since the effect is chosen by
        // this field.
        tower->currentTypeTower = c.type;
        // Away from the origin and turned, so an effect left at a default pose would be noticed.
        tower->GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
        tower->GetTransform().SetEulerAngles({0.0f, 40.0f, 0.0f});
        const engine::Transform& bottom = tower->views[0]->GetTransform();
        // Copied before the hit, because the hit removes this very block and the reference to its
        // transform must not be used afterwards.
        const glm::vec3 at = bottom.Position();
        const glm::quat turned = bottom.Rotation();

        tower->Damage();
        const auto effects = scene.RootsNamed(c.effect);
        ASSERT_EQ(effects.size(), 1u);
        const engine::Transform& effect = effects[0]->GetTransform();
        EXPECT_NEAR(glm::distance(effect.Position(), at), 0.0f, 1e-5f);
        EXPECT_NEAR(std::abs(glm::dot(effect.Rotation(), turned)), 1.0f, 1e-5f);
        // Compared by pointer: the children have to use the very material held by the
        // ColorsManager, not one that merely looks the same.
        const engine::Material* colour = (c.side == EnPlayingSide::ENEMY ? scene.colors->enemyTowerMaterial
                                                                         : scene.colors->playerTowerMaterial)
                                             .Get();
        ASSERT_FALSE(effects[0]->Children().empty());
        for (const auto& child : effects[0]->Children()) {
            EXPECT_EQ(child->GetComponent<engine::ParticleSystem>()->GetMaterial(), colour) << child->name;
        }
        // The root of an effect may have no particle system of its own; if it has one, it keeps
        // its own material.
        if (auto* own = effects[0]->GetComponent<engine::ParticleSystem>()) {
            EXPECT_EQ(own->GetMaterial()->Path(), "Materials/Spark");  // only the children are recoloured
        }

        const engine::Handle<engine::GameObject> handle = effects[0];
        scene.Frames(145);  // 2.9 s
        EXPECT_TRUE(handle);
        // Now 151 frames, or 3.02 s: the effect lives for three seconds.
        scene.Frames(6);
        EXPECT_FALSE(handle);
    }
}

TEST(TowerDamage, CrushedTowerLeavesItsDestroyEffectForOneSecond) {
    SidesWorld scene;
    Tower* tower = PlaceTowers(scene, EnPlayingSide::ENEMY, 1).front();
    tower->GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
    tower->GetTransform().SetEulerAngles({0.0f, 40.0f, 0.0f});
    for (int hit = 0; hit < 3; ++hit) {
        tower->Damage();
    }
    const auto effects = scene.RootsNamed("TowerDestroy");
    ASSERT_EQ(effects.size(), 1u);
    const engine::Transform& effect = effects[0]->GetTransform();
    // The tower's position plus 0.05 on each axis. The offset is not turned with the tower; turned
    // by 40 degrees, it would no longer be equal on x and z.
    EXPECT_NEAR(glm::distance(effect.Position(), glm::vec3(3.05f, 0.05f, 4.05f)), 0.0f, 1e-5f);
    // Tipped like the template (-90 about x), turned like the tower.
    const glm::quat expected = engine::QuatFromEuler({-90.0f, 40.0f, 0.0f});
    EXPECT_NEAR(std::abs(glm::dot(effect.Rotation(), expected)), 1.0f, 1e-5f);

    const engine::Handle<engine::GameObject> handle = effects[0];
    // 45 frames are 0.9 s, and the six after them make 1.02 s, so the check closes in on the
    // one-second life from both sides.
    scene.Frames(45);
    EXPECT_TRUE(handle);
    scene.Frames(6);
    EXPECT_FALSE(handle);
}

TEST(TowerInit, TakesItsChildrenBottomFirstInTheMaterialOfItsHalf) {
    for (const EnPlayingSide side : {EnPlayingSide::PLAYER, EnPlayingSide::ENEMY}) {
        SCOPED_TRACE(SideName(side));
        SidesWorld scene;
        Tower* tower = PlaceTowers(scene, side, 1).front();
        EXPECT_EQ(tower->side, side);
        EXPECT_EQ(tower->parentField, scene.Side(side));
        // The order matters because Damage takes the first view: listed the other way round, hits
        // would knock blocks off the top.
        const std::vector<std::string> names{"Block0", "Block1", "Block2"};
        ASSERT_EQ(tower->views.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(tower->views[i]->name, names[i]);
            const auto* renderer = tower->views[i]->GetComponent<engine::MeshRenderer>();
            // The prefab is the same for both halves, so the block material has to come from the
            // half it is placed on.
            EXPECT_EQ(renderer->SharedMaterial()->Path(),
                      side == EnPlayingSide::ENEMY ? "Materials/EnemyBlock" : "Materials/PlayerBlock");
        }
    }
}

TEST(TowerContact, OnlyABallOfTheOtherSideKnocksOutABlock) {
    struct Case {
        std::string tag;
        EnPlayingSide ballSide;
        size_t blocksLeft;
    };
    // The third ball comes from the other side and has the Ball component, but without the tag it
    // counts for nothing.
    for (const Case& c : {Case{"Ball", EnPlayingSide::PLAYER, 2}, Case{"Ball", EnPlayingSide::ENEMY, 3},
                          Case{"Untagged", EnPlayingSide::PLAYER, 3}}) {
        SCOPED_TRACE(c.tag + " " + std::string(SideName(c.ballSide)));
        SidesWorld scene;
        Tower* tower = PlaceTowers(scene, EnPlayingSide::ENEMY, 1).front();
        tower->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});

        scene.world.BeginBatch();
        engine::GameObject* ballObject = scene.world.CreateObject("Ball");
        ballObject->tag = c.tag;
        // Starts two units to the side of the tower, level with its lowest part. At 10 units a
        // second, 30 frames (0.6 s) are enough for six units, so the ball surely reaches it.
        ballObject->GetTransform().SetPosition({-2.0f, 0.2f, 5.0f});
        ballObject->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        auto* body = ballObject->AddComponent<engine::Rigidbody>();
        // Without gravity the ball keeps its height on the way to the tower.
        body->useGravity = false;
        Ball* ball = ballObject->AddComponent<Ball>();
        scene.world.EndBatch();
        scene.Frames(1);  // the ball starts on the player's side
        ball->SetSide(c.ballSide);
        body->SetVelocity({10.0f, 0.0f, 0.0f});

        scene.Frames(30);
        // Exactly one block fewer in the first case: a single contact must not count as several
        // hits.
        EXPECT_EQ(tower->views.size(), c.blocksLeft);
    }
}

TEST(TowerSpawn, RebuildsTheStackOfTheTypeAndShapesTheColliderLikeABlock) {
    SidesWorld scene;
    Tower* tower = PlaceTowers(scene, EnPlayingSide::PLAYER, 1).front();
    tower->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
    tower->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});

    // Two blocks where three stood, of another type, so leftovers of the old stack would show in
    // both count and name.
    tower->Spawn(2, Tower::EnTypeTower::SMALL);
    EXPECT_EQ(tower->currentTypeTower, Tower::EnTypeTower::SMALL);
    ASSERT_EQ(tower->GetGameObject().Children().size(), 2u);  // the old blocks went at once
    ASSERT_EQ(tower->views.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const engine::Transform& block = tower->views[i]->GetTransform();
        EXPECT_EQ(tower->views[i]->name, "SmallBlock");
        EXPECT_EQ(block.Parent(), &tower->GetTransform());
        // Block i sits i times 0.78 above the tower's base: 0 for the first, 0.78 for the second.
        EXPECT_NEAR(glm::distance(block.Position(), glm::vec3(1.0f, 0.78f * static_cast<float>(i), 2.0f)),
                    0.0f, 1e-5f);
        EXPECT_NEAR(std::abs(glm::dot(block.Rotation(), tower->GetTransform().Rotation())), 1.0f, 1e-5f);
    }
    const auto* collider = tower->GetComponent<engine::MeshCollider>();
    const engine::Mesh* mesh = tower->views[0]->GetComponent<engine::MeshRenderer>()->GetMesh();
    // No built-in shape: the collider takes its vertices and indices from the mesh of a block. The
    // indices are compared in full, the vertices by their number and one sample value.
    EXPECT_EQ(collider->primitive, engine::EnPrimitiveMesh::NONE);
    EXPECT_EQ(collider->indices, mesh->Indices());
    ASSERT_EQ(collider->vertices.size(), mesh->Vertices().size());
    EXPECT_FLOAT_EQ(collider->vertices[0].x, mesh->Vertices()[0].position.x);
}

}  // namespace
