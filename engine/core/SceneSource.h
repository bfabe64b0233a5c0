#pragma once

#include <memory>
#include <string>

namespace engine {

class PhysicsService;
class StagedScene;
class World;

// What the world needs from the content that scenes are made of. Implemented above the core (the
// content library); a world without one runs, but loads no scene.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Creates the objects of scene `sceneName` in `world`, wired before they wake. On a broken
    // scene nothing is left in the world and `error` holds the first problem, one line.
    virtual bool InstantiateScene(World& world, const std::string& sceneName, std::string& error) = 0;
    // Prepares the scene to be built a few objects at a time; null with `error` set when broken.
    virtual std::unique_ptr<StagedScene> StageScene(const std::string& sceneName, std::string& error) = 0;
    // Hands the project's physics settings (the layer pairs that never meet) to `physics`.
    virtual void ConfigurePhysics(PhysicsService& physics) const = 0;
    // The scene's place in the project's build list, -1 when it is not listed.
    virtual int SceneIndex(const std::string& sceneName) const = 0;
};

}  // namespace engine
