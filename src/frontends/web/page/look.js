// The picture's look (look=), drawn on a canvas of its own over the game's,
// which stays the game's own 320x200 screen (F12 saves it as it is).
// scanlines: a column of the rows' darkness, one a device pixel, from the
// module's ScanlineRows, so the lines follow the game's rows at any size;
// crt: the picture through WebGL, curved, with the grille, the scanlines,
// a glow and dark corners. Without WebGL, or where WebGL is drawn on the CPU
// (SwiftShader, llvmpipe: the tube there costs a dozen times the sharp
// page, docs/performance.md), crt is drawn as scanlines, as in the window.
import { kLook, kNumber, kScreen } from './facts.js';

// shell/look.h's kCrtBow.
const kCrtBow = 0.05;

const kVertex = `
attribute vec2 at;
varying vec2 uv;
void main() { uv = at * 0.5 + 0.5; uv.y = 1.0 - uv.y; gl_Position = vec4(at, 0.0, 1.0); }`;

// The same curve, mask and light as the window's (shell/look.cpp).
const kFragment = `
precision mediump float;
uniform sampler2D picture;
uniform vec2 size;       // the canvas in device pixels
uniform float strength;  // 0..1
varying vec2 uv;
const float kTwoPi = 6.2831853;
float lightTo(float t) { return t * (1.0 - strength / 2.0) - strength / (2.0 * kTwoPi) * sin(kTwoPi * t); }
void main() {
  // Where this point of the curved face is on the flat picture: the curve's inverse, by two steps.
  vec2 c = uv * 2.0 - 1.0;
  vec2 p = c;
  for (int i = 0; i < 4; ++i) p = c / (1.0 - ${kCrtBow} * (dot(p, p) - 1.0));
  vec2 q = p * 0.5 + 0.5;
  if (q.x < 0.0 || q.x > 1.0 || q.y < 0.0 || q.y > 1.0) { gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0); return; }
  vec3 colour = texture2D(picture, q).rgb;
  // The scanlines: the light of the part of the line this device row covers.
  float lines = ${kScreen.height}.0;
  float a = q.y * lines - 0.5 * lines / size.y, b = a + lines / size.y;
  float k = floor(q.y * lines);
  float light = (lightTo(clamp(b - k, 0.0, 1.0)) - lightTo(clamp(a - k, 0.0, 1.0))) / (b - a);
  if (a < k) light += (lightTo(1.0) - lightTo(1.0 - (k - a))) / (b - a);
  if (b > k + 1.0) light += lightTo(b - k - 1.0) / (b - a);
  // The aperture grille: red, green and blue stripes, three a game column.
  float stripe = max(1.0, size.x / (${kScreen.width}.0 * 3.0));
  float phase = mod(floor(gl_FragCoord.x / stripe), 3.0);
  vec3 grille = vec3(0.78) + 0.22 * vec3(phase == 0.0, phase == 1.0, phase == 2.0);
  // The glow: the picture's neighbourhood, faint, over the gaps.
  vec2 texel = vec2(1.0 / ${kScreen.width}.0, 1.0 / ${kScreen.height}.0);
  vec3 glow = (texture2D(picture, q + vec2(texel.x, 0.0)).rgb + texture2D(picture, q - vec2(texel.x, 0.0)).rgb
    + texture2D(picture, q + vec2(0.0, texel.y)).rgb + texture2D(picture, q - vec2(0.0, texel.y)).rgb + colour) / 5.0;
  vec2 v = q * 2.0 - 1.0;
  float corner = clamp(1.0 - 0.55 * pow(abs(v.x * v.y), 3.0) - 0.25 * pow(dot(v, v) / 2.0, 2.0), 0.0, 1.0);
  gl_FragColor = vec4((colour * grille * light + glow * 0.27) * corner, 1.0);
}`;

function tube(canvas) {
  const gl = canvas.getContext('webgl', { alpha: false, antialias: false, preserveDrawingBuffer: false });
  if (!gl) return null;
  const shader = (type, text) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    return gl.getShaderParameter(s, gl.COMPILE_STATUS) ? s : null;
  };
  const vs = shader(gl.VERTEX_SHADER, kVertex), fs = shader(gl.FRAGMENT_SHADER, kFragment);
  if (!vs || !fs) return null;
  const program = gl.createProgram();
  gl.attachShader(program, vs);
  gl.attachShader(program, fs);
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const at = gl.getAttribLocation(program, 'at');
  gl.enableVertexAttribArray(at);
  gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  const size = gl.getUniformLocation(program, 'size');
  const strength = gl.getUniformLocation(program, 'strength');
  return (screen, s) => {
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.uniform2f(size, canvas.width, canvas.height);
    gl.uniform1f(strength, s / 100);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, screen);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  };
}

// The renderer behind WebGL, or null without it; asked on a canvas of its own,
// since a canvas keeps the first kind of context it gives.
function webglRenderer() {
  const gl = document.createElement('canvas').getContext('webgl');
  if (!gl) return null;
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
}
const inSoftware = (renderer) => /swiftshader|llvmpipe|softpipe|software/i.test(renderer);

// Whether the tube's shaders compile and link here (for tests, where WebGL is software).
export const tubeWorks = () => tube(document.createElement('canvas')) !== null;

// `game` the session's handle; `screen` the game's canvas; `look` the canvas over it.
// Returns what the page calls after each drawing of the screen; `name` says
// the look drawn; `stop()` ends it, for another look on a fresh canvas.
export function pageLook(game, screen, look) {
  const chosen = game.number(kNumber.look);
  const strength = game.number(kNumber.scanlineStrength);
  screen.style.imageRendering = chosen === kLook.smooth ? 'auto' : '';
  const renderer = chosen === kLook.crt ? webglRenderer() : null;
  const drawTube = renderer !== null && !inSoftware(renderer) ? tube(look) : null;
  const scanlines = chosen === kLook.scanlines || (chosen === kLook.crt && !drawTube);
  const shown = drawTube ? 'crt' : scanlines ? 'scanlines' : chosen === kLook.smooth ? 'smooth' : 'sharp';
  look.hidden = !(drawTube || scanlines);
  if (look.hidden) return { name: shown, renderer, draw: () => {}, stop: () => {} };
  let rows = 0, columns = 0;
  const ctx = scanlines ? look.getContext('2d') : null;
  // The look's canvas at the screen's size in device pixels.
  function fit() {
    const box = screen.getBoundingClientRect();
    const h = Math.max(1, Math.round(box.height * devicePixelRatio));
    const w = Math.max(1, Math.round(box.width * devicePixelRatio));
    if (h === rows && (scanlines || w === columns)) return false;
    rows = h, columns = w;
    if (scanlines) {
      look.width = 1;
      look.height = h;
      const dark = ctx.createImageData(1, h);
      for (let y = 0; y < h; ++y)
        dark.data[4 * y + 3] = Math.max(0, Math.min(255, 256 - game.number(kNumber.scanlineLight, h, y)));
      ctx.putImageData(dark, 0, 0);
    } else {
      look.width = w;
      look.height = h;
    }
    return true;
  }
  const sized = new ResizeObserver(() => { if (fit() && drawTube) drawTube(screen, strength); });
  sized.observe(screen);
  fit();
  return {
    name: shown,
    renderer,
    draw: (changed) => { if (drawTube && (changed || fit())) drawTube(screen, strength); },
    stop: () => sized.disconnect(),
  };
}
