// Serves the built site on a loopback port and drives it in headless Chromium.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.txt': 'text/plain',
};

// A static server for one folder, on 127.0.0.1 and a free port.
export async function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const relative = path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, '');
    const file = path.join(root, relative || 'index.html');
    if (!file.startsWith(root) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (install the Debian package chromium, or set CHROMIUM)');
}

export async function launch() {
  const isRoot = process.getuid?.() === 0;
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // Chromium refuses to start as root with its sandbox on; a user keeps it.
    chromiumSandbox: !isRoot,
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required',
    ],
  });
}

// A page of the game that keeps what it printed: console lines, trace events, level lines.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (message) => this.take(message.type(), message.text()));
    page.on('pageerror', (error) => this.errors.push(`page error: ${error.message}`));
  }

  take(type, text) {
    if (type === 'error') {
      this.errors.push(text);
    }
    for (const line of text.split('\n')) {
      this.lines.push(line);
    }
    this.waiters = this.waiters.filter((w) => !w.check());
  }

  events(name) {
    const out = [];
    for (const line of this.lines) {
      if (line.startsWith('{') && line.includes('"event":')) {
        let event = null;
        try {
          event = JSON.parse(line);
        } catch {
          continue;  // not a trace line
        }
        if (!name || event.event === name) {
          out.push(event);
        }
      }
    }
    return out;
  }

  levelLines() {
    return this.lines.filter((l) => /^level \d+ sublevel \d+ result /.test(l));
  }

  // Resolves when `test` holds over what was printed so far; rejects after `seconds`.
  until(test, seconds, what) {
    return new Promise((resolve, reject) => {
      const waiter = { check: () => { if (test()) { clearTimeout(timer); resolve(); return true; } return false; } };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`timed out after ${seconds} s waiting for ${what}; last lines:\n` +
                         this.lines.slice(-15).join('\n')));
      }, seconds * 1000);
      if (!waiter.check()) {
        this.waiters.push(waiter);
      }
    });
  }

  untilEvent(name, seconds, where = () => true) {
    return this.until(() => this.events(name).some(where), seconds, `the trace event ${name}`);
  }

  // Waits until what the game committed to its store has reached IndexedDB.
  async storeSettled() {
    await this.page.waitForFunction(() => window.Module && Module.storeIdle && Module.storeIdle());
  }
}

// Decodes Chromium's PNG screenshots (8-bit RGB or RGBA, not interlaced) to RGBA pixels.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const colourType = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (colourType !== 2 && colourType !== 6)) {
        throw new Error('unsupported PNG');
      }
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? row[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[x] = (row[x] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 4; ++c) {
        pixels[(y * width + x) * 4 + c] = c < channels ? row[x * channels + c] : 255;
      }
    }
    previous = row;
  }
  return { width, height, pixels };
}
