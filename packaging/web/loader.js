// The page's loader (time.html): starts the program through Qt's loader (qtloader.js), counts
// the module's download, says in words why the program could not start, with "Try again", and
// keeps the build for offline use through the service worker (sw.js). The page's last script;
// all of it is startProgram(), run as the page reaches it.
//
// Qt 6.4's loader reports a failure as a developer's text ("Error: WebAssembly is not supported",
// "404 Not Found http://…/time.wasm", a browser's TypeError), and after a failed streaming
// compile it reads the response a second time, so a download that stopped or a damaged module
// reaches the page only as "body stream already read". So the page reads none of those texts:
// it asks the loader's own webAssemblySupported and webGLSupported before it starts, and names a
// failure from what it saw itself of each file the loader fetched.
"use strict";
/* global QtLoader */

(function startProgram() {
  const page = document.documentElement.dataset;
  const moduleName = page.module;
  const wasmBytes = Number(page.wasmBytes);
  const screen = document.getElementById("screen");
  const loading = document.getElementById("loading");
  const failed = document.getElementById("failed");
  const ended = document.getElementById("ended");
  const status = document.getElementById("loading-status");
  const spoken = document.getElementById("loading-spoken");
  const show = (element) => {
    for (const e of [screen, loading, failed, ended])
      e.style.display = e === element ? "block" : "none";
  };
  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
  const fileName = (url) => String(url).split("?")[0].split("/").pop();

  let running = false, stopped = false;
  // The program says when it has ended (Exit, the last window closed, an error report); the
  // loader when it could not start it or it stopped on its own.
  const end = (detail) => {
    document.getElementById("ended-detail").textContent = detail || "";
    show(ended);
    document.getElementById("start-again").focus();
  };
  // The first failure stays: the loader goes on with the other file after one has failed.
  const fail = (words) => {
    if (stopped || running)
      return;
    document.getElementById("failed-detail").textContent = words;
    stopped = true;
    spoken.textContent = "";
    show(failed);
    document.getElementById("try-again").focus();
  };
  window.addEventListener("timeended", () => end(""));
  document.getElementById("start-again").addEventListener("click", () => location.reload());
  // Whatever stopped the start (a server away or in the middle of an update, a browser setting),
  // a new start is the whole way to try again: the files are fetched afresh.
  document.getElementById("try-again").addEventListener("click", () => location.reload());
  // The browser's own menu stays off the canvas: a right click is the program's.
  screen.addEventListener("contextmenu", (event) => event.preventDefault());

  // What the loading notice says, and what a screen reader hears of it. The total is the
  // build's: a compressed transfer's Content-Length counts the compressed bytes, the body the
  // bytes as they were before.
  let received = 0, downloaded = false;
  const speak = (text) => {
    if (spoken.textContent !== text && !stopped)
      spoken.textContent = text;
  };
  const sayStatus = () => {
    let text = "Downloading…";
    if (downloaded)
      text = "Compiling…";
    else if (received > 0)
      text += " " + megabytes(received) + " of " + megabytes(wasmBytes) + " MB (" +
              Math.floor(100 * Math.min(received, wasmBytes) / wasmBytes) + " %)";
    if (status.textContent !== text)
      status.textContent = text;
    speak(downloaded ? text : "Loading…");
  };

  // The module's bytes, counted on a copy of the loader's own response, so that the browser
  // still compiles the module while it downloads. Settles when the download has ended either way.
  const wasm = moduleName + ".wasm";
  const count = async (body) => {
    const reader = body.getReader();
    let percent = -1;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done)
          break;
        received += value.length;
        // The notice changes once a percent, not at every packet.
        const now = Math.floor(100 * received / wasmBytes);
        if (now !== percent) {
          percent = now;
          sayStatus();
        }
      }
    } catch {
      fail("The download of " + wasm + " stopped at " + megabytes(received) + " of " +
           megabytes(wasmBytes) + " MB: the connection to the server was lost.");
      return;
    }
    if (received !== wasmBytes) {
      fail("The server sent " + megabytes(received) + " MB of " + wasm + " instead of " +
           megabytes(wasmBytes) + " MB: it may be in the middle of an update.");
      return;
    }
    downloaded = true;
    sayStatus();
  };
  let download = Promise.resolve();

  // The module's JavaScript runs as a script of the page, not through the loader's eval(): the
  // browser then keeps its compiled code (from the service worker's cache) for the next visit,
  // and a policy without 'unsafe-eval' lets it run. The loader gets an empty text for it, and
  // createQtAppInstance() is there already.
  const script = document.createElement("script");
  const scriptLoaded = new Promise((resolve, reject) => {
    script.onload = resolve;
    script.onerror = () => reject(new Error("The server did not send " + moduleName + ".js."));
  });
  scriptLoaded.catch((error) => fail(error.message));
  script.src = moduleName + ".js";
  document.head.append(script);
  // The loader still hands that empty text to eval(), which such a policy refuses too: its one
  // call goes here instead, and puts the browser's eval back.
  const browserEval = window.eval;
  window.eval = (text) => {
    window.eval = browserEval;
    if (text !== "")
      browserEval(text);
  };

  // Each file the loader fetches, seen first-hand: a file that does not come stops the start
  // here, in words (the loader's own report of it can be overtaken by its status for the other
  // file).
  const pageFetch = window.fetch;
  window.fetch = (resource, init) => {
    if (String(resource).endsWith(moduleName + ".js"))
      return scriptLoaded.then(() => new Response(""));
    const response = pageFetch(resource, init);
    if (running)
      return response;
    response.then((r) => {
      if (!r.ok)
        fail("The server did not send " + fileName(r.url || resource) + " (" +
             [r.status, r.statusText].join(" ").trim() + ").");
      else if (fileName(resource) === wasm && r.body)
        download = count(r.clone().body);
    }, () => fail("The program could not be downloaded: the server cannot be reached."));
    return response;
  };

  // Offline and installed use: the service worker keeps this build. It is registered a second
  // after the program runs, so that its copy of the files comes from the HTTP cache (or a 304)
  // instead of a second download, and stays off the first frame. When a later build takes over
  // (the browser looks for one at each visit), the page starts it at once unless the visitor is
  // already using this one; then at its next start ("Start again", a later visit).
  let used = false;
  for (const type of ["pointerdown", "keydown", "touchstart"])
    window.addEventListener(type, () => { used = used || running; }, true);
  const workers = navigator.serviceWorker;
  if (workers) {
    const updating = !!workers.controller;
    workers.addEventListener("controllerchange", () => {
      if (updating && !used)
        location.reload();
    });
  }
  const keepOffline = () => {
    if (workers)
      workers.register("sw.js").catch((error) => console.warn(error));
  };

  if (typeof QtLoader === "undefined") {
    fail("The server did not send qtloader.js.");
    return;
  }
  let streamingBack = () => {};
  const qtLoader = QtLoader({
    canvasElements: [screen],
    showLoader: (state) => {
      if (stopped)
        return;
      if (state === "Compiling")
        downloaded = true;
      sayStatus();
      show(loading);
    },
    showCanvas: () => {
      running = true;
      streamingBack();
      show(screen);
      setTimeout(keepOffline, 1000);
    },
    // Only what the page did not see itself comes this way: a module of the right size that
    // does not compile or does not fit its JavaScript (files of two builds), or an abort.
    showError: (text) => download.then(() => fail(received === wasmBytes
      ? "The server sent a damaged " + wasm + ", or one of another version: it may be in the " +
        "middle of an update."
      : "It stopped while loading: " + text)),
    showExit: () => {
      if (!running)
        fail("It stopped while loading: " + (qtLoader.exitText || "an error"));
      else
        end(qtLoader.crashed ? "It stopped: " + (qtLoader.exitText || "an error") : "");
    },
  });
  if (!qtLoader.webAssemblySupported)
    fail("This browser cannot run WebAssembly, which the program needs.");
  else if (!qtLoader.webGLSupported)
    fail("This browser offers no WebGL (it may be turned off, or the graphics driver " +
         "blocked), which the program needs to draw its windows.");
  else {
    // JavaScriptCore (Safari's engine, the one whose errors carry a line) starts a module
    // compiled from its whole bytes far sooner than one compiled as it streams in: in WebKitGTK
    // 2.50 the first frame came a quarter sooner on a reload, 30 % on a first visit, and the
    // module's code ran faster. Qt's loader streams whenever the browser can; there it is shown
    // no way to, until the program runs. (In Chromium and Firefox streaming is the faster.)
    if (typeof new Error().line === "number") {
      const compileStreaming = WebAssembly.compileStreaming;
      WebAssembly.compileStreaming = undefined;
      streamingBack = () => { WebAssembly.compileStreaming = compileStreaming; };
    }
    qtLoader.loadEmscriptenModule(moduleName);
  }
})();
