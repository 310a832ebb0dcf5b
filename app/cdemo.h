// CDemo: the program's scene. On its first frame it picks one of three
// families at random (boxes, spheres, or two cones with a cylinder between
// them) and builds three shapes, the upper red, the lower blue and the middle
// one in both colours at random; every frame draws each shape filled on the
// left and as lines on the right in a turning, rocking view.
#ifndef SHAPESDEMO_APP_CDEMO_H
#define SHAPESDEMO_APP_CDEMO_H

#include <memory>
#include <vector>

#include "copengl.h"
#include "shapesdemo/shape3d.h"

// The frame count after `frames`, wrapping from the largest int to the
// smallest instead of overflowing.
int NextFrameCount(int frames);

class CDemo : public COpenGL {
public:
    explicit CDemo(HINSTANCE hInstance);
    int DrawGLScene() override;
    ~CDemo() override;

    int InitDemo();
    int DeInitDemo();

    // Lays `texture` over the whole frame `passes` times, each pass zoomed
    // in by a further `inset` of the texture and fainter, with additive
    // blending.
    void RenderRadialBlur(unsigned int texture, int passes, float inset);
    // Lays `texture` over the whole frame once at 0.9 opacity.
    void RenderMotionBlur(unsigned int texture);

protected:
    using ShapeList = std::vector<std::unique_ptr<ko3d::shape>>;
    // The three shapes of `family` (0 boxes, 1 spheres, 2 cones and
    // cylinder), made and placed as the scene shows them.
    static ShapeList CreateFamily(int family);

    bool initialized;
    // The scene's shapes in creation order; the scene owns them.
    ShapeList shapes;
};

#endif  // SHAPESDEMO_APP_CDEMO_H
