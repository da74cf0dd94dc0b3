// The GPU preview: WebGL2 draws the art through shades-index.png, the
// table as a 256 × 256 texture of indices, as a game's shader does. The
// fragment shader is the one the README shows; the browser test holds its
// pixels to the preview drawn here on the CPU.
"use strict";

(() => {
  const shadegen = window.shadegen;
  const { $, page } = shadegen;

  const vertexShader = `#version 300 es
in vec2 corner;
out vec2 uv;
void main() {
    uv = vec2(corner.x + 1.0, 1.0 - corner.y) * 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
`;

  const fragmentShader = `#version 300 es
precision highp float;

uniform sampler2D art;      // the art's palette indices in red; green 0 where it is transparent
uniform sampler2D shades;   // shades-index.png: 256 x 256, texel (column, row) = table entry
uniform sampler2D palette;  // 256 x 1: the palette's colours
uniform int steps;          // -127 to 127: darker below 0, lighter above

in vec2 uv;                 // where in the art, 0 to 1
out vec4 colour;

// An 8-bit texel's value, 0 to 255, as it was in the file.
int byteOf(float value) { return int(value * 255.0 + 0.5); }

void main() {
    vec4 texel = texelFetch(art, ivec2(uv * vec2(textureSize(art, 0))), 0);
    int shaded = byteOf(texelFetch(shades, ivec2(128 + steps, byteOf(texel.r)), 0).r);
    colour = vec4(texelFetch(palette, ivec2(shaded, 0), 0).rgb, texel.g);
}
`;

  let gpu; // the WebGL2 context and what it draws with, made on first use; null without WebGL2
  let loaded = null; // the state whose art, table and palette the textures hold
  let loading = null;

  function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    return shader;
  }

  function texture(gl, unit) {
    const t = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, t);
    // Indices are looked up, never blended: nearest texels, no mipmaps.
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return t;
  }

  function setUp() {
    const canvas = $("preview-gpu");
    const gl = canvas.getContext("webgl2", {
      preserveDrawingBuffer: true,
      premultipliedAlpha: false,
      antialias: false,
    });
    if (!gl) return null;
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, vertexShader));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, "corner");
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    const textures = ["art", "shades", "palette"].map((name, unit) => {
      gl.uniform1i(gl.getUniformLocation(program, name), unit);
      return texture(gl, unit);
    });
    // Bytes as they are: no colour conversion, no premultiplying, rows of any length.
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    canvas.addEventListener("webglcontextlost", (event) => {
      event.preventDefault();
      gpu = undefined;
      loaded = loading = null;
      use(false, "The GPU preview stopped: the browser took its graphics context back.");
    });
    return { gl, canvas, textures, steps: gl.getUniformLocation(program, "steps") };
  }

  // The textures of `state`: its art with transparency, shades-index.png
  // decoded by the browser, its colours.
  async function load(state) {
    const { gl, textures } = gpu;
    const { width, height, pixels, mask } = state.source;
    const limit = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    if (width > limit || height > limit)
      throw new Error(`this browser's GPU takes textures of up to ${limit} pixels a side`);
    const png = await shadegen.downloads.tableFile(state, "index-png");
    if (page.state !== state || !gpu) return;
    const bitmap = await createImageBitmap(new Blob([png], { type: "image/png" }), {
      colorSpaceConversion: "none",
      premultiplyAlpha: "none",
    });
    if (page.state !== state || !gpu) return bitmap.close();
    const art = new Uint8Array(2 * width * height);
    for (let i = 0; i < pixels.length; ++i) {
      art[2 * i] = pixels[i];
      art[2 * i + 1] = !mask || mask[i] ? 255 : 0;
    }
    const colours = new Uint8Array(4 * 256);
    for (let c = 0; c < 256; ++c) colours.set([...state.shown.subarray(3 * c, 3 * c + 3), 255], 4 * c);
    const uploads = [
      [gl.RG8, width, height, gl.RG, art],
      [gl.R8, 256, 256, gl.RED, bitmap],
      [gl.RGBA8, 256, 1, gl.RGBA, colours],
    ];
    uploads.forEach(([internal, w, h, format, source], unit) => {
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, textures[unit]);
      if (source instanceof ImageBitmap) gl.texImage2D(gl.TEXTURE_2D, 0, internal, format, gl.UNSIGNED_BYTE, source);
      else gl.texImage2D(gl.TEXTURE_2D, 0, internal, w, h, 0, format, gl.UNSIGNED_BYTE, source);
    });
    bitmap.close();
    gpu.canvas.width = width;
    gpu.canvas.height = height;
    loaded = state;
  }

  // Draws the page's art at the slider's steps, once its textures are in.
  function draw() {
    const state = page.state;
    if (!$("gpu").checked || !state) return;
    if (loaded !== state) {
      if (loading !== state) {
        loading = state;
        load(state)
          .then(() => loaded === state && draw())
          .catch(
            (error) => page.state === state && use(false, `The GPU preview cannot draw this art: ${error.message}.`),
          );
      }
      return;
    }
    const { gl, canvas, steps } = gpu;
    const value = Number($("steps").value);
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.uniform1i(steps, value);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    page.gpuDrawn = { state, steps: value };
  }

  // The GPU preview on (in place of the CPU's) or off, and why, if it went off by itself.
  function use(on, why = "") {
    if (on && gpu === undefined) {
      try {
        gpu = setUp();
      } catch (error) {
        gpu = null;
        why = `The GPU preview cannot start: ${error.message}.`;
      }
      if (!gpu && !why) why = "This browser has no WebGL2, which the GPU preview needs.";
    }
    const drawing = on && Boolean(gpu);
    $("gpu").checked = drawing;
    $("preview-gpu").hidden = !drawing;
    $("preview").hidden = drawing;
    $("gpu-note").textContent = why;
    if (drawing) draw();
  }

  shadegen.gpu = { fragmentShader, use, draw };
})();
