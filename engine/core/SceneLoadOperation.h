#pragma once

#include <string>

namespace engine {

// A scene being loaded in the background by World::LoadSceneAsync. The scene's objects are
// created a few per frame while the old scene keeps running; once they all exist the progress
// reads 0.9, and on the next frame the old scene is destroyed, the new one activated as one
// batch and the progress reads 1.
class SceneLoadOperation {
public:
    explicit SceneLoadOperation(std::string sceneName) : sceneName(std::move(sceneName)) {}

    // While false the load stops at 0.9 with everything created, and the scene activates on
    // the first frame after it turns true.
    bool allowSceneActivation = true;

    const std::string& SceneName() const { return sceneName; }
    // 0..0.9 while the objects are created, 1 once the scene is active.
    float Progress() const { return progress; }
    // True once the scene is active, or once the load has failed or been replaced.
    bool IsDone() const { return done; }
    // Why the scene did not activate; empty while loading and after a good load.
    const std::string& Error() const { return error; }

private:
    friend class World;

    std::string sceneName;
    float progress = 0.0f;
    bool done = false;
    std::string error;
};

}  // namespace engine
