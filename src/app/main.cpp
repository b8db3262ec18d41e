#include <cstdio>

#include "app/build_info.h"
#include "platform/world.h"

int main() {
    engine::World world;
    std::printf("%s %s: the engine loop runs; the game itself is not built yet.\n",
                game::GameTitle().data(), game::GameVersion().data());
    world.RunFor(1.0);
    std::printf("Ran %lld frames.\n", static_cast<long long>(world.time().frameCount));
    return 0;
}
