// webgl.js: the WebGL 2 side of the OpenGL subset (web/gl/backend.h). Each
// context has one program, one vertex buffer refilled by every draw call,
// and the textures made in it. Vertices arrive transformed and lit: clip
// position (4 floats), colour (4) and texture coordinates (2).
mergeInto(LibraryManager.library, {
  $WebGLSubset: {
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
  },

  webgl_context_create__deps: ['$WebGLSubset'],
  webgl_context_create: function(selector, depth) {
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return 0;
    var gl = canvas.getContext('webgl2', {
      alpha: false, depth: !!depth, stencil: false, antialias: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false,
    });
    if (!gl) return 0;
    var vs = WebGLSubset.compile(gl, gl.VERTEX_SHADER, WebGLSubset.vertexShader);
    var fs = WebGLSubset.compile(gl, gl.FRAGMENT_SHADER, WebGLSubset.fragmentShader);
    if (!vs || !fs) return 0;
    var program = gl.createProgram();
    gl.attachShader(program, vs);
    gl.attachShader(program, fs);
    gl.bindAttribLocation(program, 0, 'position');
    gl.bindAttribLocation(program, 1, 'color');
    gl.bindAttribLocation(program, 2, 'texcoord');
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
      err('gl subset: program: ' + gl.getProgramInfoLog(program));
      return 0;
    }
    gl.useProgram(program);
    var vao = gl.createVertexArray();
    gl.bindVertexArray(vao);
    var buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    var stride = 10 * 4;
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 4, gl.FLOAT, false, stride, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 4, gl.FLOAT, false, stride, 16);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(2, 2, gl.FLOAT, false, stride, 32);
    gl.uniform1i(gl.getUniformLocation(program, 'image'), 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
    gl.pixelStorei(gl.PACK_ALIGNMENT, 4);
    var context = {
      gl: gl, canvas: canvas, program: program, vao: vao, buffer: buffer,
      textured: gl.getUniformLocation(program, 'textured'),
    };
    WebGLSubset.contexts.push(context);
    return WebGLSubset.contexts.length - 1;
  },

  webgl_context_make_current__deps: ['$WebGLSubset'],
  webgl_context_make_current: function(handle) {
    WebGLSubset.current = WebGLSubset.contexts[handle] || null;
    Module['glContext'] = WebGLSubset.current ? WebGLSubset.current.gl : null;
  },

  webgl_context_destroy__deps: ['$WebGLSubset'],
  webgl_context_destroy: function(handle) {
    var c = WebGLSubset.contexts[handle];
    if (!c) return;
    if (WebGLSubset.current === c) {
      WebGLSubset.current = null;
      Module['glContext'] = null;
    }
    c.gl.deleteBuffer(c.buffer);
    c.gl.deleteVertexArray(c.vao);
    c.gl.deleteProgram(c.program);
    WebGLSubset.contexts[handle] = null;
  },

  webgl_clear__deps: ['$WebGLSubset'],
  webgl_clear: function(r, g, b, a, depth, colorBit, depthBit) {
    var c = WebGLSubset.current;
    if (!c) return;
    var gl = c.gl;
    gl.clearColor(r, g, b, a);
    gl.clearDepth(depth);
    gl.clear((colorBit ? gl.COLOR_BUFFER_BIT : 0) | (depthBit ? gl.DEPTH_BUFFER_BIT : 0));
  },

  webgl_viewport__deps: ['$WebGLSubset'],
  webgl_viewport: function(x, y, width, height) {
    var c = WebGLSubset.current;
    if (c) c.gl.viewport(x, y, width, height);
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
    gl.bindTexture(gl.TEXTURE_2D, texture || null);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(data >> 2, (data >> 2) + count * 10),
                  gl.STREAM_DRAW);
    gl.drawArrays(mode === 1 ? gl.LINES : gl.TRIANGLES, 0, count);
  },

  webgl_texture_create__deps: ['$WebGLSubset'],
  webgl_texture_create: function() {
    var c = WebGLSubset.current;
    if (!c) return 0;
    WebGLSubset.textures.push(c.gl.createTexture());
    return WebGLSubset.textures.length - 1;
  },

  webgl_texture_delete__deps: ['$WebGLSubset'],
  webgl_texture_delete: function(handle) {
    var c = WebGLSubset.current;
    var t = WebGLSubset.textures[handle];
    if (c && t) c.gl.deleteTexture(t);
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
    var data = pixels ? HEAPU8.subarray(pixels, pixels + row * (height - 1) + width * bytes) : null;
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texImage2D(gl.TEXTURE_2D, 0, format, width, height, 0, format, gl.UNSIGNED_BYTE, data);
  },

  // Mipmapped minifying filters never reach here in use: such a texture
  // has no mipmaps and so is not applied.
  webgl_texture_parameters__deps: ['$WebGLSubset'],
  webgl_texture_parameters: function(handle, mag, min, wrapS, wrapT) {
    var c = WebGLSubset.current;
    var t = WebGLSubset.textures[handle];
    if (!c || !t) return;
    var gl = c.gl;
    var wrap = function(w) { return w === 0x2901 ? gl.REPEAT : gl.CLAMP_TO_EDGE; };
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, mag);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, min === 0x2600 ? gl.NEAREST : gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, wrap(wrapS));
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, wrap(wrapT));
  },

  // Rows bottom-up, each padded to 4 bytes, as glReadPixels packs them.
  webgl_read_pixels__deps: ['$WebGLSubset'],
  webgl_read_pixels: function(x, y, width, height, format, pixels) {
    var c = WebGLSubset.current;
    if (!c || width <= 0 || height <= 0) return;
    var rgba = new Uint8Array(width * height * 4);
    c.gl.readPixels(x, y, width, height, c.gl.RGBA, c.gl.UNSIGNED_BYTE, rgba);
    var bytes = format === 0x1907 ? 3 : 4;
    var row = Math.ceil(width * bytes / 4) * 4;
    for (var j = 0; j < height; ++j)
      for (var i = 0; i < width; ++i)
        for (var k = 0; k < bytes; ++k)
          HEAPU8[pixels + j * row + i * bytes + k] = rgba[(j * width + i) * 4 + k];
  },
});
