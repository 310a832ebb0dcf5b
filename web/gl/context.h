// The rendering contexts of the OpenGL subset, for the browser layer's WGL
// calls: one context per canvas, made current by the layer. GL calls made
// with no current context do nothing, as with a native driver.
#ifndef SHAPESDEMO_WEB_GL_CONTEXT_H
#define SHAPESDEMO_WEB_GL_CONTEXT_H

namespace webgl {

struct context;

// A WebGL 2 context on the canvas named by the CSS selector, with or
// without a depth buffer; nullptr when the browser gives none.
context *create_context(const char *canvas_selector, bool depth);
// Makes `c` current; nullptr leaves no context current.
void make_current(context *c);
context *current_context();
void destroy_context(context *c);

}  // namespace webgl

#endif  // SHAPESDEMO_WEB_GL_CONTEXT_H
