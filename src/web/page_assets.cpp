/*
 * Holds the listening page's three static assets, the HTML, the stylesheet and the script, as raw
 * string literals that are sent as they are. The HTML loads the style and the deferred script by
 * path from the same server. The script fills elements by id: status every second, receptions
 * every ten seconds, the waterfall every two seconds, all skipped while the page is hidden and all
 * run at once when it shows again. Receptions are rebuilt only when the response text differs from
 * the last one shown, and any failed fetch reveals the offline notice. The waterfall loads into a
 * spare image and is swapped in once loaded, with at most one load in flight.
 */
#include "web/page_assets.h"

namespace tavolk::web {

// The ids here (activity, status-line, auto-label, level, waterfall, empty, offline, receptions)
// are the ones the script looks up, so a renamed id must change in both places. The empty and
// offline notices start hidden and only the script shows them. The status line reads Connecting...
// until the first status answer arrives.
const char* const kIndexHtml = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>TAVOLK listening post</title>
<link rel="stylesheet" href="/style.css">
<script src="/app.js" defer></script>
</head>
<body>
<header>
  <h1>TAVOLK listening post</h1>
  <section class="live" aria-label="The station now">
    <p class="status"><span id="activity" class="activity">Listening</span> <span id="status-line">Connecting...</span></p>
    <p class="status"><span id="auto-label"></span></p>
    <p class="level"><label for="level">Level</label> <meter id="level" min="0" max="1" value="0"></meter></p>
    <img id="waterfall" class="waterfall" src="/waterfall.png" alt="Waterfall of the last minute">
  </section>
</header>
<main>
  <h2>Receptions</h2>
  <p id="empty" hidden>Nothing received yet.</p>
  <p id="offline" class="offline" hidden>The station does not answer.</p>
  <ul id="receptions" class="gallery"></ul>
</main>
</body>
</html>
)html";

// Class names here pair with the script. The activity badge gets recording or decoding, the facts
// spans get bad or good, and a thumbnail that fails to load is replaced by a p with thumb
// nopreview, sized like the picture it stands for. The waterfall image is stretched to fill its
// box with pixelated rendering, so each pixel stays sharp. The colour variables switch with the
// dark scheme. Below 30rem wide, the gallery drops to one column and the waterfall shrinks to
// 7rem.
const char* const kStyleCss = R"css(
:root { color-scheme: light dark; --card: #f4f4f0; --ink: #1d1d1b; --muted: #5d5d58; --bad: #b3261e; --good: #1e6b2e; }
@media (prefers-color-scheme: dark) { :root { --card: #26262a; --ink: #ececec; --muted: #a8a8a8; --bad: #ff8a80; --good: #8bd48f; } }
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.4 system-ui, sans-serif; color: var(--ink); }
header, main { padding: 0.75rem 1rem; max-width: 72rem; margin: 0 auto; }
h1 { font-size: 1.3rem; margin: 0 0 0.5rem; }
h2 { font-size: 1.1rem; margin: 0.5rem 0; }
.status { margin: 0.2rem 0; overflow-wrap: anywhere; }
.activity { display: inline-block; padding: 0 0.4rem; border-radius: 0.3rem; background: var(--card); font-weight: 600; }
.activity.recording { background: #c62828; color: #fff; }
.activity.decoding { background: #1565c0; color: #fff; }
.level { margin: 0.2rem 0; display: flex; align-items: center; gap: 0.5rem; }
.level meter { flex: 1; max-width: 20rem; height: 1rem; }
.waterfall { display: block; width: 100%; height: 10rem; object-fit: fill; background: #000; image-rendering: pixelated; border-radius: 0.3rem; }
.offline { color: var(--bad); }
.gallery { list-style: none; padding: 0; margin: 0; display: grid; gap: 0.75rem; grid-template-columns: repeat(auto-fill, minmax(15rem, 1fr)); }
.gallery li { background: var(--card); border-radius: 0.4rem; padding: 0.6rem; min-width: 0; }
.gallery .thumb { display: block; width: 100%; height: 10rem; object-fit: contain; background: #0002; border-radius: 0.3rem; }
.gallery .nopreview { display: flex; align-items: center; justify-content: center; margin: 0; color: var(--muted); }
.gallery .name { font-weight: 600; overflow-wrap: anywhere; margin: 0.4rem 0 0.2rem; }
.gallery .name a { color: inherit; }
.gallery .facts { color: var(--muted); font-size: 0.85rem; margin: 0.1rem 0; }
.gallery .facts .bad { color: var(--bad); font-weight: 600; }
.gallery .facts .good { color: var(--good); }
.gallery pre { white-space: pre-wrap; overflow-wrap: anywhere; font-size: 0.8rem; max-height: 8rem; overflow: hidden; margin: 0.3rem 0 0; padding: 0.4rem; background: #0001; border-radius: 0.3rem; }
@media (max-width: 30rem) { header, main { padding: 0.5rem; } .waterfall { height: 7rem; } .gallery { grid-template-columns: 1fr; } }
)css";

// Everything from the station is put into the page as text (textContent and
// attributes of elements made here), never parsed as HTML.
const char* const kAppJs = R"js('use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const el = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  };

  function size(bytes) {
    if (bytes === null || bytes === undefined) return '';
    if (bytes < 1024) return bytes + ' bytes';
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1) + ' KiB';
    return (bytes / 1024 / 1024).toFixed(1) + ' MiB';
  }

  function card(r) {
    const li = el('li', r.kind);
    if (r.thumbnail) {
      const a = document.createElement('a');
      if (r.url) a.href = r.url;
      const img = el('img', 'thumb');
      img.src = r.thumbnail;
      img.alt = r.name;
      img.loading = 'lazy';
      // A picture the station cannot read has no thumbnail: say so instead of a broken image.
      img.onerror = () => a.replaceWith(el('p', 'thumb nopreview', 'No preview'));
      a.appendChild(img);
      li.appendChild(a);
    }
    const name = el('p', 'name');
    if (r.url) {
      const a = el('a', null, r.name);
      a.href = r.url;
      name.appendChild(a);
    } else {
      name.textContent = r.name;
    }
    li.appendChild(name);
    li.appendChild(el('p', 'facts', [r.time, size(r.size)].filter(Boolean).join('  ·  ')));
    const how = el('p', 'facts');
    const parts = [];
    if (r.mode) parts.push(r.mode + '% redund.');
    if (r.blocks !== null && r.blocks !== undefined) parts.push(r.blocks + ' blocks');
    parts.forEach((p, i) => how.appendChild(document.createTextNode((i ? '  ·  ' : '') + p)));
    if (r.badBlocks !== null && r.badBlocks !== undefined) {
      if (parts.length) how.appendChild(document.createTextNode('  ·  '));
      how.appendChild(el('span', r.badBlocks > 0 ? 'bad' : 'good', r.badBlocks + ' bad'));
    }
    if (r.repaired) how.appendChild(el('span', 'good', '  ·  repaired'));
    if (r.pieces > 0) how.appendChild(document.createTextNode('  ·  joined from ' + r.pieces + ' pieces'));
    if (!r.url) how.appendChild(document.createTextNode((how.childNodes.length ? '  ·  ' : '') + 'not kept'));
    if (how.childNodes.length) li.appendChild(how);
    if (Array.isArray(r.lines) && r.lines.length) li.appendChild(el('pre', null, r.lines.join('\n')));
    return li;
  }

  let shown = '';
  async function receptions() {
    try {
      const response = await fetch('/api/receptions', { cache: 'no-store' });
      if (!response.ok) throw new Error(response.status);
      const text = await response.text();
      $('offline').hidden = true;
      if (text === shown) return;
      shown = text;
      const list = JSON.parse(text);
      const ul = $('receptions');
      ul.replaceChildren(...list.map(card));
      $('empty').hidden = list.length > 0;
    } catch (e) {
      $('offline').hidden = false;
    }
  }

  async function status() {
    try {
      const response = await fetch('/api/status', { cache: 'no-store' });
      if (!response.ok) throw new Error(response.status);
      const s = await response.json();
      $('status-line').textContent = s.statusLine || '';
      $('auto-label').textContent = s.autoLabel || '';
      $('level').value = Math.max(0, Math.min(1, Number(s.level) || 0));
      const activity = $('activity');
      activity.className = 'activity' + (s.recording ? ' recording' : s.decoding ? ' decoding' : '');
      activity.textContent = s.recording ? 'Recording' : s.decoding ? 'Decoding' : 'Listening';
      $('offline').hidden = true;
    } catch (e) {
      $('offline').hidden = false;
    }
  }

  // The waterfall follows the station: a new picture replaces the old one once loaded.
  let waterfallBusy = false;
  function waterfall() {
    if (waterfallBusy || document.hidden) return;
    waterfallBusy = true;
    const next = new Image();
    next.onload = () => { $('waterfall').src = next.src; waterfallBusy = false; };
    next.onerror = () => { waterfallBusy = false; };
    next.src = '/waterfall.png?t=' + Date.now();
  }

  // A page nobody looks at asks nothing of the station.
  const whenShown = (f) => () => { if (!document.hidden) f(); };
  document.addEventListener('visibilitychange', whenShown(() => { receptions(); status(); waterfall(); }));
  receptions();
  status();
  setInterval(whenShown(receptions), 10000);
  setInterval(whenShown(status), 1000);
  setInterval(waterfall, 2000);
})();
)js";

}  // namespace tavolk::web
