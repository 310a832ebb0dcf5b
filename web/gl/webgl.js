// webgl.js: the WebGL 2 side of the OpenGL subset (web/gl/backend.h). Each
// context has one program, one vertex buffer refilled by every draw call,
// and the textures made in it. Vertices arrive transformed and lit: clip
// position (4 floats), colour (4) and texture coordinates (2), the
// floatsPerVertex floats that backend.h's kFloatsPerVertex counts.
//
// Device pixels: the canvas's drawing buffer is the size the canvas is
// shown at, in device pixels (its CSS size times devicePixelRatio), so that
// the picture is as sharp as the screen and no pixel is drawn that the
// screen cannot show. The page's style shows the canvas at the client
// area's size in CSS pixels (--client-width, --client-height), smaller
// where the window is smaller, larger in full screen. The program still
// sees its client area (the size the browser layer gave the canvas):
// viewports, line widths and read-backs are scaled here, between its
// pixels and the buffer's.
//
// A lost context (a driver reset) is kept for restoring; when the browser
// gives it back, the program, buffer and textures (with their last image)
// are made again and the program draws on.
mergeInto(LibraryManager.library, {
  $WebGLSubset: {
    floatsPerVertex: 10,
    contexts: [null],
    textures: [null],
    current: null,
    vertexShader:
      '#version 300 es\n' +
      'in vec4 position; in vec4 color; in vec2 texcoord;\n' +
      'out vec4 v_color; out vec2 v_texcoord;\n' +
      'void main() { gl_Position = position; v_color = color; v_texcoord = texcoord; }\n',
    // GL_MODULATE: the fragment's colour times the texel.
    fragmentShader:
      '#version 300 es\n' +
      'precision highp float;\n' +
      'in vec4 v_color; in vec2 v_texcoord; uniform bool textured; uniform sampler2D image;\n' +
      'out vec4 fragment;\n' +
      'void main() { fragment = textured ? v_color * texture(image, v_texcoord) : v_color; }\n',
    compile: function(gl, type, source) {
      var s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) {
        err('gl subset: shader: ' + gl.getShaderInfoLog(s));
        return null;
      }
      return s;
    },

    // The program, vertex array and buffer of context `c`, made on a new or
    // restored WebGL context; false (with the reason on standard error)
    // when the shaders do not build.
    setUp: function(c) {
      var gl = c.gl;
      var vs = WebGLSubset.compile(gl, gl.VERTEX_SHADER, WebGLSubset.vertexShader);
      var fs = WebGLSubset.compile(gl, gl.FRAGMENT_SHADER, WebGLSubset.fragmentShader);
      if (!vs || !fs) return false;
      var program = gl.createProgram();
      gl.attachShader(program, vs);
      gl.attachShader(program, fs);
      gl.bindAttribLocation(program, 0, 'position');
      gl.bindAttribLocation(program, 1, 'color');
      gl.bindAttribLocation(program, 2, 'texcoord');
      gl.linkProgram(program);
      // The program keeps what it was linked from.
      gl.deleteShader(vs);
      gl.deleteShader(fs);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
        err('gl subset: program: ' + gl.getProgramInfoLog(program));
        return false;
      }
      gl.useProgram(program);
      c.program = program;
      c.most = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
      c.vao = gl.createVertexArray();
      gl.bindVertexArray(c.vao);
      c.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, c.buffer);
      var stride = WebGLSubset.floatsPerVertex * 4;
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 4, gl.FLOAT, false, stride, 0);
      gl.enableVertexAttribArray(1);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, stride, 16);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(2, 2, gl.FLOAT, false, stride, 32);
      gl.uniform1i(gl.getUniformLocation(program, 'image'), 0);
      c.textured = gl.getUniformLocation(program, 'textured');
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
      gl.pixelStorei(gl.PACK_ALIGNMENT, 4);
      return true;
    },

    // The size the canvas is shown at, in device pixels: what the resize
    // observer last saw, or measured now; the client area times the ratio
    // while the canvas takes no room.
    shownSize: function(c) {
      var ratio = window.devicePixelRatio || 1;
      var size = c.observed;
      if (!size || size[2] !== ratio) {
        var r = c.canvas.getBoundingClientRect();
        size = [Math.round(r.width * ratio), Math.round(r.height * ratio), ratio];
      }
      if (size[0] < 1 || size[1] < 1)
        size = [Math.round(c.clientWidth * ratio), Math.round(c.clientHeight * ratio)];
      return [Math.min(size[0], c.most[0]), Math.min(size[1], c.most[1])];
    },

    // Follows the canvas's shown size in device pixels: its CSS size times
    // the ratio, or the browser's own count of the device pixels it covers
    // (device-pixel-content-box) where that is within a pixel of it, so
    // that the buffer meets the screen's pixels exactly. (An emulated
    // ratio changes the one and not the other.)
    observe: function(c) {
      if (typeof ResizeObserver === 'undefined') return;
      c.observer = new ResizeObserver(function(entries) {
        var e = entries[entries.length - 1], ratio = window.devicePixelRatio || 1;
        var w = e.contentRect.width * ratio, h = e.contentRect.height * ratio;
        var device = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
        c.observed = device && Math.abs(device.inlineSize - w) <= 1 &&
                     Math.abs(device.blockSize - h) <= 1
                     ? [device.inlineSize, device.blockSize, ratio]
                     : [Math.round(w), Math.round(h), ratio];
      });
      try {
        c.observer.observe(c.canvas, {box: 'device-pixel-content-box'});
      } catch (e) {
        c.observer.observe(c.canvas);
      }
    },

    // Sizes the drawing buffer to the canvas's shown size when that is new
    // (at first, after a resize of the page, a zoom, a move to another
    // screen, full screen); resizing clears the buffer.
    fitBuffer: function(c) {
      if (c.lost) return;
      var size = WebGLSubset.shownSize(c);
      var canvas = c.canvas;
      if (c.fitted && size[0] === canvas.width && size[1] === canvas.height) return;
      c.fitted = true;
      canvas.width = size[0];
      canvas.height = size[1];
      canvas.subsetClient = [c.clientWidth, c.clientHeight];
      canvas.subsetScaled = [canvas.width, canvas.height];
      canvas.style.setProperty('--client-width', String(c.clientWidth));
      canvas.style.setProperty('--client-height', String(c.clientHeight));
      c.sx = canvas.width / c.clientWidth;
      c.sy = canvas.height / c.clientHeight;
      WebGLSubset.applyViewport(c);
    },

    // A span of client pixels [from, to) in device pixels, so that
    // neighbouring spans meet exactly.
    span: function(from, to, scale) {
      var a = Math.round(from * scale);
      return [a, Math.round(to * scale) - a];
    },

    applyViewport: function(c) {
      var v = c.viewport;
      var x = WebGLSubset.span(v[0], v[0] + v[2], c.sx);
      var y = WebGLSubset.span(v[1], v[1] + v[3], c.sy);
      c.gl.viewport(x[0], y[0], x[1], y[1]);
    },

    // The lines of `count` vertices at `data` (in HEAPF32) as the quads that
    // one-pixel lines scaled up to device pixels cover, two triangles each:
    // as OpenGL widens a line, across its minor axis (vertically when it
    // runs more across than up), here by one client pixel, half on either
    // side. WebGL draws lines one device pixel wide only, which is right
    // where the buffer is no larger than the client area: a thinner quad
    // would fall between pixel centres and break the line.
    wideLines: function(c, data, count) {
      var n = WebGLSubset.floatsPerVertex;
      var lines = count >> 1;
      var floats = lines * 6 * n;
      if (c.lineData.length < floats) c.lineData = new Float32Array(floats);
      var out = c.lineData, f = HEAPF32, base = data >> 2;
      // Half a client pixel in normalised device coordinates.
      var hx = 1 / c.viewport[2], hy = 1 / c.viewport[3];
      for (var l = 0; l < lines; ++l) {
        var a = base + l * 2 * n, b = a + n;
        var dx = (f[b] / f[b + 3] - f[a] / f[a + 3]) * c.viewport[2];
        var dy = (f[b + 1] / f[b + 3] - f[a + 1] / f[a + 3]) * c.viewport[3];
        var acrossX = Math.abs(dx) >= Math.abs(dy);
        var ox = acrossX ? 0 : hx, oy = acrossX ? hy : 0;
        var o = l * 6 * n;
        // Corners a-, a+, b+ and a-, b+, b-, each offset by its own w.
        var corners = [[a, -1], [a, 1], [b, 1], [a, -1], [b, 1], [b, -1]];
        for (var k = 0; k < 6; ++k) {
          var v = corners[k][0], side = corners[k][1];
          for (var i = 0; i < n; ++i) out[o + i] = f[v + i];
          out[o] += side * ox * f[v + 3];
          out[o + 1] += side * oy * f[v + 3];
          o += n;
        }
      }
      return out.subarray(0, floats);
    },

    // A texture made again on its restored context, with its last image.
    remakeTexture: function(t) {
      var gl = t.context.gl;
      t.texture = gl.createTexture();
      if (t.image) {
        var i = t.image;
        gl.bindTexture(gl.TEXTURE_2D, t.texture);
        gl.texImage2D(gl.TEXTURE_2D, 0, i.format, i.width, i.height, 0, i.format,
                      gl.UNSIGNED_BYTE, i.data);
      }
      if (t.parameters) WebGLSubset.setParameters(gl, t);
    },

    release: function(handle) {
      var c = WebGLSubset.contexts[handle];
      if (!c) return;
      if (WebGLSubset.current === c) {
        WebGLSubset.current = null;
        Module['glContext'] = null;
      }
      var canvas = c.canvas, gl = c.gl;
      canvas.removeEventListener('webglcontextlost', c.onLost);
      canvas.removeEventListener('webglcontextrestored', c.onRestored);
      if (c.observer) c.observer.disconnect();
      canvas.subsetHeld = (canvas.subsetHeld || []).filter(function(h) {
        return h.subset !== WebGLSubset || h.handle !== handle;
      });
      WebGLSubset.textures.forEach(function(t, i) {
        if (t && t.context === c) {
          gl.deleteTexture(t.texture);
          WebGLSubset.textures[i] = null;
        }
      });
      gl.deleteBuffer(c.buffer);
      gl.deleteVertexArray(c.vao);
      gl.deleteProgram(c.program);
      WebGLSubset.contexts[handle] = null;
    },

    setParameters: function(gl, t) {
      var p = t.parameters;
      var wrap = function(w) { return w === 0x2901 ? gl.REPEAT : gl.CLAMP_TO_EDGE; };
      gl.bindTexture(gl.TEXTURE_2D, t.texture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, p[0]);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, p[1] === 0x2600 ? gl.NEAREST : gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, wrap(p[2]));
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, wrap(p[3]));
    },
  },

  webgl_context_create__deps: ['$WebGLSubset'],
  webgl_context_create: function(selector, depth, floatsPerVertex) {
    if (floatsPerVertex !== WebGLSubset.floatsPerVertex) {
      err('gl subset: the module lays out ' + floatsPerVertex + ' floats a vertex, webgl.js ' +
          WebGLSubset.floatsPerVertex);
      return 0;
    }
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return 0;
    // What an earlier module left on this canvas when it ended without
    // destroying its contexts (an abort) is let go: its listeners would
    // keep that module alive.
    (canvas.subsetHeld || []).forEach(function(h) {
      if (h.subset !== WebGLSubset) h.subset.release(h.handle);
    });
    var gl = canvas.getContext('webgl2', {
      alpha: false, depth: !!depth, stencil: false, antialias: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false,
    });
    if (!gl) {
      if (Module['onNoWebGL2']) Module['onNoWebGL2']();
      return 0;
    }
    // The layer sized the canvas to the client area, unless an earlier
    // context here has scaled it since.
    var scaled = canvas.subsetScaled;
    var client = scaled && scaled[0] === canvas.width && scaled[1] === canvas.height
                 ? canvas.subsetClient : [canvas.width, canvas.height];
    var context = {
      gl: gl, canvas: canvas, clientWidth: client[0], clientHeight: client[1],
      fitted: false, observed: null, observer: null, sx: 1, sy: 1,
      viewport: [0, 0, client[0], client[1]], lost: false, lineData: new Float32Array(0),
    };
    if (!WebGLSubset.setUp(context)) return 0;
    WebGLSubset.observe(context);
    WebGLSubset.fitBuffer(context);
    context.onLost = function(e) {
      // Without this the browser never gives the context back.
      e.preventDefault();
      context.lost = true;
    };
    context.onRestored = function() {
      context.lost = false;
      if (!WebGLSubset.setUp(context)) return;
      WebGLSubset.textures.forEach(function(t) {
        if (t && t.context === context) WebGLSubset.remakeTexture(t);
      });
      WebGLSubset.applyViewport(context);
    };
    canvas.addEventListener('webglcontextlost', context.onLost);
    canvas.addEventListener('webglcontextrestored', context.onRestored);
    WebGLSubset.contexts.push(context);
    var handle = WebGLSubset.contexts.length - 1;
    canvas.subsetHeld = (canvas.subsetHeld || []).concat([{subset: WebGLSubset, handle: handle}]);
    return handle;
  },

  webgl_context_make_current__deps: ['$WebGLSubset'],
  webgl_context_make_current: function(handle) {
    WebGLSubset.current = WebGLSubset.contexts[handle] || null;
    Module['glContext'] = WebGLSubset.current ? WebGLSubset.current.gl : null;
  },

  // The WebGL context stays with its canvas, to be the next context made
  // there (the browser gives a canvas one); what the subset made in it goes.
  webgl_context_destroy__deps: ['$WebGLSubset'],
  webgl_context_destroy: function(handle) { WebGLSubset.release(handle); },

  webgl_clear__deps: ['$WebGLSubset'],
  webgl_clear: function(r, g, b, a, depth, colorBit, depthBit) {
    var c = WebGLSubset.current;
    if (!c) return;
    WebGLSubset.fitBuffer(c);
    var gl = c.gl;
    gl.clearColor(r, g, b, a);
    gl.clearDepth(depth);
    gl.clear((colorBit ? gl.COLOR_BUFFER_BIT : 0) | (depthBit ? gl.DEPTH_BUFFER_BIT : 0));
  },

  webgl_viewport__deps: ['$WebGLSubset'],
  webgl_viewport: function(x, y, width, height) {
    var c = WebGLSubset.current;
    if (!c) return;
    c.viewport = [x, y, width, height];
    WebGLSubset.applyViewport(c);
  },

  // The GL 1.1 enums of depth function, face and blend factors are WebGL's.
  webgl_draw__deps: ['$WebGLSubset'],
  webgl_draw: function(mode, data, count, state) {
    var c = WebGLSubset.current;
    if (!c) return;
    var gl = c.gl;
    var s = state >> 2;
    if (HEAP32[s]) gl.enable(gl.DEPTH_TEST); else gl.disable(gl.DEPTH_TEST);
    gl.depthFunc(HEAPU32[s + 1]);
    if (HEAP32[s + 2]) gl.enable(gl.CULL_FACE); else gl.disable(gl.CULL_FACE);
    gl.cullFace(HEAPU32[s + 3]);
    if (HEAP32[s + 4]) gl.enable(gl.BLEND); else gl.disable(gl.BLEND);
    gl.blendFunc(HEAPU32[s + 5], HEAPU32[s + 6]);
    var texture = WebGLSubset.textures[HEAP32[s + 7]];
    gl.uniform1i(c.textured, texture ? 1 : 0);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, texture ? texture.texture : null);
    var lines = mode === 1;
    if (lines && (c.sx > 1 || c.sy > 1) && c.viewport[2] > 0 && c.viewport[3] > 0) {
      var quads = WebGLSubset.wideLines(c, data, count);
      // Lines have no face to cull; a quad winds either way.
      gl.disable(gl.CULL_FACE);
      gl.bufferData(gl.ARRAY_BUFFER, quads, gl.STREAM_DRAW);
      gl.drawArrays(gl.TRIANGLES, 0, quads.length / WebGLSubset.floatsPerVertex);
      return;
    }
    var floats = count * WebGLSubset.floatsPerVertex;
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(data >> 2, (data >> 2) + floats),
                  gl.STREAM_DRAW);
    gl.drawArrays(lines ? gl.LINES : gl.TRIANGLES, 0, count);
  },

  // Textures are kept with their context, parameters and last image, to be
  // made again when a lost context comes back.
  webgl_texture_create__deps: ['$WebGLSubset'],
  webgl_texture_create: function() {
    var c = WebGLSubset.current;
    if (!c) return 0;
    WebGLSubset.textures.push({context: c, texture: c.gl.createTexture(), image: null,
                               parameters: null});
    return WebGLSubset.textures.length - 1;
  },

  webgl_texture_delete__deps: ['$WebGLSubset'],
  webgl_texture_delete: function(handle) {
    var t = WebGLSubset.textures[handle];
    if (t) t.context.gl.deleteTexture(t.texture);
    WebGLSubset.textures[handle] = null;
  },

  webgl_texture_image__deps: ['$WebGLSubset'],
  webgl_texture_image: function(handle, width, height, format, pixels) {
    var c = WebGLSubset.current;
    var t = WebGLSubset.textures[handle];
    if (!c || !t) return;
    var gl = c.gl;
    var bytes = format === 0x1907 ? 3 : 4;
    var row = Math.ceil(width * bytes / 4) * 4;
    var data = pixels ? HEAPU8.slice(pixels, pixels + row * (height - 1) + width * bytes) : null;
    t.image = {width: width, height: height, format: format, data: data};
    gl.bindTexture(gl.TEXTURE_2D, t.texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, format, width, height, 0, format, gl.UNSIGNED_BYTE, data);
  },

  // Mipmapped minifying filters never reach here in use: such a texture
  // has no mipmaps and so is not applied.
  webgl_texture_parameters__deps: ['$WebGLSubset'],
  webgl_texture_parameters: function(handle, mag, min, wrapS, wrapT) {
    var c = WebGLSubset.current;
    var t = WebGLSubset.textures[handle];
    if (!c || !t) return;
    t.parameters = [mag, min, wrapS, wrapT];
    WebGLSubset.setParameters(c.gl, t);
  },

  // Rows bottom-up, each padded to 4 bytes, as glReadPixels packs them. On
  // a scaled buffer each client pixel is the mean of the device pixels it
  // covers: the same colour inside a face, a blend of both sides along an
  // edge, where a picture drawn at one device pixel per pixel has the one
  // or the other.
  webgl_read_pixels__deps: ['$WebGLSubset'],
  webgl_read_pixels: function(x, y, width, height, format, pixels) {
    var c = WebGLSubset.current;
    if (!c || width <= 0 || height <= 0) return;
    var span = WebGLSubset.span;
    // A buffer smaller than the client area has client pixels that cover
    // no device pixel: each takes the one it falls in.
    var atLeastOne = function(s, from, scale) {
      return s[1] > 0 ? s : [Math.floor(from * scale), 1];
    };
    var xs = atLeastOne(span(x, x + width, c.sx), x, c.sx);
    var ys = atLeastOne(span(y, y + height, c.sy), y, c.sy);
    var w = xs[1], h = ys[1];
    var rgba = new Uint8Array(Math.max(w * h, 1) * 4);
    if (w > 0 && h > 0) c.gl.readPixels(xs[0], ys[0], w, h, c.gl.RGBA, c.gl.UNSIGNED_BYTE, rgba);
    var bytes = format === 0x1907 ? 3 : 4;
    var row = Math.ceil(width * bytes / 4) * 4;
    // Each client column's and row's first device pixel and count, from the
    // start of the read rectangle.
    var cells = function(from, n, scale, origin, most) {
      var out = [];
      for (var i = 0; i < n; ++i) {
        var s = atLeastOne(span(from + i, from + i + 1, scale), from + i, scale);
        out.push([Math.min(Math.max(s[0] - origin, 0), most - 1), s[1]]);
      }
      return out;
    };
    var cols = cells(x, width, c.sx, xs[0], w), rows = cells(y, height, c.sy, ys[0], h);
    for (var j = 0; j < height; ++j) {
      var r = rows[j];
      for (var i = 0; i < width; ++i) {
        var q = cols[i];
        var n = Math.max(q[1] * r[1], 1);
        for (var k = 0; k < bytes; ++k) {
          var sum = 0;
          for (var dy = 0; dy < r[1]; ++dy)
            for (var dx = 0; dx < q[1]; ++dx)
              sum += rgba[((r[0] + dy) * w + q[0] + dx) * 4 + k];
          HEAPU8[pixels + j * row + i * bytes + k] = Math.round(sum / n);
        }
      }
    }
  },
});
