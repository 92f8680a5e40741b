// The page's glue: the game's options from the address's query, the console as its output,
// the first touch unlocking sound and asking for the full screen, and the offline cache.
(function () {
  "use strict";

  var status = document.getElementById("status");
  // Anything thrown before the game runs leaves a sentence, never "Loading..." for ever.
  window.addEventListener("error", function () {
    if (!window.tfProblem) showProblem("The game could not start");
  });

  // Says what is wrong on the page, in place of the progress; the game does not start.
  function showProblem(text) {
    window.tfProblem = text;
    hideProgress();
    status.textContent = text;
    status.className = "problem";
  }

  // "?--trace=-&--seed=3" or "?--trace&-&--seed&3": each part is one argument, and a part
  // with "=" two. Gives {args, parts} (parts[i]: the part of the address args[i] came from),
  // or {problem} naming the part that cannot be read.
  function argumentsFromQuery(query) {
    var args = [], parts = [], problem = null;
    var decode = function (s) { return decodeURIComponent(s.replace(/\+/g, " ")); };
    query.replace(/^\?/, "").split("&").forEach(function (part) {
      if (!part || problem) return;
      try {
        var eq = part.indexOf("=");
        var got = eq > 0 ? [decode(part.slice(0, eq)), decode(part.slice(eq + 1))] : [decode(part)];
        got.forEach(function (a) { args.push(a); parts.push(part); });
      } catch (e) {  // a "%" not followed by two hexadecimal digits, or bytes that are no text
        problem = "The address is not right: \u201c" + part + "\u201d has a \u201c%\u201d that is not " +
                  "followed by a character\u2019s code (write a percent sign as %25).";
      }
    });
    return problem ? { problem: problem } : { args: args, parts: parts };
  }

  // The game's complaint about its arguments (its first "twelvefists: ..." line on standard
  // error) with the part of the address it is about.
  function usageProblem(errors, query) {
    var line = errors.filter(function (l) { return l.indexOf("twelvefists: ") === 0; })[0];
    if (!line) return null;
    var said = line.slice("twelvefists: ".length);
    var part = null;
    query.args.forEach(function (a, i) {
      if (!part && a.indexOf("--") === 0 && (" " + said + " ").indexOf(a.split("=")[0]) >= 0) part = query.parts[i];
    });
    return "The address is not right" + (part ? " at \u201c" + part + "\u201d" : "") + ": " + said;
  }

  // The game's picture is drawn at most a little finer than its design size (1136 x 640):
  // finer, a phone's 3x screen would cost the graphics chip seven times the pixels for
  // pictures that have no more detail, and its battery with them. The page still fills the
  // screen; the browser scales the picture up.
  var MAX_PICTURE_WIDTH = 1420;
  var screenRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, "devicePixelRatio", {
    configurable: true,
    get: function () {
      var cssWidth = Math.max(window.innerWidth, window.innerHeight, 1);
      return Math.max(1, Math.min(screenRatio, MAX_PICTURE_WIDTH / cssWidth));
    },
  });

  var canvas = document.getElementById("canvas");
  var query = argumentsFromQuery(location.search);
  var errors = [];  // the game's standard error, for the page's message when it stops

  // A shared match: "#replay=..." in the address plays it back (the game reads it strictly).
  var gameArguments = (query.args || []).slice();
  var watching = location.hash.indexOf("#replay=") === 0;
  if (watching) gameArguments.push("--replay", location.hash);

  window.Module = {
    arguments: gameArguments,
    canvas: canvas,
    // One line each, so a trace written to "-" reads as JSON lines in the console.
    print: function (text) { console.log(text); },
    printErr: function (text) {
      if (errors.length < 50) errors.push(text);
      console.error(text);
    },
    // The runtime's own words ("Running...", then nothing) once the download is in.
    setStatus: function (text) {
      if (window.tfProblem) return;
      if (text) {
        showProgress("Starting\u2026", 1);
      } else {
        hideProgress();
        status.textContent = "";
      }
    },
    // A replay began or ended playing (from a link, the replays list or the result card).
    tfWatching: function (on) {
      playback.hidden = !on;
      var pause = playback.querySelector('[data-command="0"]');
      if (pause) pause.textContent = "Pause";  // each replay starts playing
    },
    tfEnded: function (code) {
      window.tfExitStatus = code;
      playback.hidden = true;  // a replay that stopped has nothing left to control
      if (!code) {
        status.textContent = "";
        return;
      }
      var bad = code === 2 && usageProblem(errors, query);
      showProblem(bad || "The game stopped (status " + code + ")" +
                  (errors.length ? ": " + errors[errors.length - 1].replace(/^twelvefists: /, "") : ""));
    },
  };
  // "Share last match": the newest replay's link goes into the address and onto the clipboard.
  var share = document.getElementById("share");
  share.addEventListener("click", function (e) {
    e.stopPropagation();
    if (Module._tf_share && Module._tf_share()) {
      share.textContent = "Link copied";
      setTimeout(function () { share.textContent = "Share last match"; }, 2000);
    }
  });
  // A replay's controls: pause, half and double speed, a frame, the next round.
  var playback = document.getElementById("playback");
  playback.hidden = !watching;
  playback.addEventListener("click", function (e) {
    var command = e.target.getAttribute("data-command");
    e.stopPropagation();
    if (command === null || !Module._tf_playback) return;
    Module._tf_playback(Number(command));
    if (command === "0") e.target.textContent = e.target.textContent === "Pause" ? "Play" : "Pause";
  });

  // Long presses, double taps and pinches belong to the game, not to the browser.
  ["contextmenu", "gesturestart", "dblclick", "selectstart"].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener("touchmove", function (e) { e.preventDefault(); }, { passive: false });

  // Browsers start sound only after a touch or a key; the first one also asks for the full
  // screen (once: a player who leaves it is not asked again) and for landscape.
  var askedFullscreen = false;
  function unlock() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
    if (!askedFullscreen) {
      askedFullscreen = true;
      var root = document.documentElement;
      if (!document.fullscreenElement && root.requestFullscreen) {
        root.requestFullscreen({ navigationUI: "hide" }).then(function () {
          if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("landscape");
        }).catch(function () {});
      }
    }
  }
  ["touchend", "mouseup", "keydown"].forEach(function (type) {
    document.addEventListener(type, unlock, { passive: true });
  });

  // The screen's safe area (clear of a notch, rounded corners, a home bar) as CSS gives it, in
  // CSS pixels, for the game to keep its controls in (app/browser.cpp reads Module.tfSafeInsets).
  function trackSafeArea() {
    var probe = document.createElement("div");
    probe.style.cssText = "position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;" +
      "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) " +
      "env(safe-area-inset-left)";
    document.body.appendChild(probe);
    function read() {
      var style = getComputedStyle(probe);
      Module.tfSafeInsets = {
        left: parseFloat(style.paddingLeft) || 0, right: parseFloat(style.paddingRight) || 0,
        top: parseFloat(style.paddingTop) || 0, bottom: parseFloat(style.paddingBottom) || 0,
      };
    }
    read();
    window.addEventListener("resize", read);
    window.addEventListener("orientationchange", read);
  }
  trackSafeArea();

  // A short vibration where the browser has one (the game asks, when its settings allow).
  function offerVibration() {
    Module.tfVibrate = function (ms) {
      if (navigator.vibrate) navigator.vibrate(ms);
    };
  }
  offerVibration();

  // A hidden page gets no frame callbacks, so the game cannot hold its own sound then: the
  // page suspends the sound output while hidden and resumes it when shown (only if it was
  // playing: a page that never had its first touch stays silent).
  function holdSoundWhileHidden() {
    var held = null;
    document.addEventListener("visibilitychange", function () {
      var sdl = Module.SDL2, context = sdl && sdl.audioContext;
      if (document.hidden) {
        if (context && context.state === "running") {
          held = context;
          context.suspend();
        }
      } else if (held) {
        held.resume();
        held = null;
      }
    });
  }
  holdSoundWhileHidden();

  // ---- the download ----------------------------------------------------------------------
  // The page fetches the program and its data itself, side by side, and says how far it is
  // ("Loading... 1.2 of 5.6 MB, 21 %") from its first byte; the program's script comes last,
  // given both (its data through getPreloadedPackage, the compiled program through
  // instantiateWasm). The sizes of the files as built, filled in when the site is assembled.
  var SIZES = {/*SIZES*/};
  var MB = 1024 * 1024;

  // Fetches NAME as a stream, counting its (uncompressed) bytes into got[NAME]; a Response
  // over the counted stream.
  function counted(name, got, progress) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error("cannot download " + name + " (" + response.status + " " + response.statusText + ")");
      var reader = response.body.getReader();
      got[name] = 0;
      var stream = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              controller.close();
              return;
            }
            got[name] += chunk.value.byteLength;
            progress();
            controller.enqueue(chunk.value);
          });
        },
      });
      return new Response(stream, { headers: { "Content-Type": response.headers.get("Content-Type") || "" } });
    }, function (e) {
      throw new Error("cannot download " + name + " (" + (navigator.onLine ? "the server did not answer" : "no network") + ")");
    });
  }

  // The game's name, a bar and the words under it, in place of the status line.
  function showProgress(text, share) {
    var bar = document.getElementById("progress");
    if (!bar) {
      bar = document.createElement("div");
      bar.id = "progress";
      bar.innerHTML = "<h1>Twelve Fists</h1><div class='track'><div class='fill'></div></div><p></p>";
      document.body.appendChild(bar);
      status.textContent = "";
      if (performance.mark) performance.mark("tf-progress");  // for bench/web_bench.py
    }
    bar.querySelector(".fill").style.width = (100 * Math.min(1, share)).toFixed(1) + "%";
    bar.querySelector("p").textContent = text;
  }

  function hideProgress() {
    var bar = document.getElementById("progress");
    if (bar) bar.parentNode.removeChild(bar);
  }

  // The files the page brings after the program has started (the fighters' sheets, the
  // selection's backdrop, the arenas, the fight's sounds: app/web/split_assets.py), in the
  // order they are wanted: path -> [bytes, width, height]. Filled in when the site is assembled.
  var LATER = {/*LATER*/};
  var LATER_ORDER = Object.keys(LATER);
  // An address that opens a match at once or plays timed inputs gets every file before the
  // program starts: its frames must not wait for a download.
  var bringAllFirst = (query.args || []).some(function (a) { return /^--(fight|replay|script|start)(=|$)/.test(a); }) ||
                      watching;

  // Module.tfStream, which the program asks (engine/asset_stream.cpp): whether a file is still
  // coming, a coming picture's size, bring these first, how far a set of files is.
  function makeStream() {
    var queue = LATER_ORDER.slice(), landed = {}, got = {}, arrived = [], failed = null;
    var running = 0, PARALLEL = 3, fsReady = false, fetched = 0, onAllFetched = [], only = null;
    var stream = {
      coming: function (path) { return LATER.hasOwnProperty(path) && !landed[path]; },
      pending: function () { return LATER_ORDER.filter(function (p) { return !landed[p]; }); },
      pictureSize: function (path) {
        var e = LATER.hasOwnProperty(path) && LATER[path];
        return e && e[1] > 0 ? [e[1], e[2]] : null;
      },
      // holdTheRest: nothing else until bringTheRest (a match's files take the whole line).
      bringFirst: function (paths, holdTheRest) {
        var wanted = paths.filter(function (p) { return queue.indexOf(p) >= 0; });
        queue = wanted.concat(queue.filter(function (p) { return wanted.indexOf(p) < 0; }));
        only = holdTheRest ? wanted : null;
        next();
      },
      bringTheRest: function () {
        only = null;
        next();
      },
      progressOf: function (paths) {
        var p = { bytesIn: 0, bytesTotal: 0, allIn: true, failed: failed };
        paths.forEach(function (path) {
          if (!LATER.hasOwnProperty(path)) return;
          p.bytesTotal += LATER[path][0];
          p.bytesIn += landed[path] ? LATER[path][0] : Math.min(got["assets/" + path] || 0, LATER[path][0]);
          if (!landed[path]) p.allIn = false;
        });
        return p;
      },
      // Bytes of all of them in so far.
      bytesIn: function () {
        return Object.keys(got).reduce(function (sum, k) { return sum + got[k]; }, 0);
      },
      // The program's file system is there: what came before it is written now.
      fsReady: function () {
        fsReady = true;
        arrived.splice(0).forEach(function (a) { land(a[0], a[1]); });
      },
      // Calls f once every file has come over the network (written or about to be).
      whenAllFetched: function (f) {
        if (fetched === LATER_ORDER.length) f();
        else onAllFetched.push(f);
      },
      early: next,
      start: function () {
        early = false;
        next();
      },
      progress: function () {},
    };
    function land(path, bytes) {
      if (!fsReady) {
        arrived.push([path, bytes]);
        return;
      }
      var fs = Module.FS || window.FS, full = "/assets/" + path;
      fs.mkdirTree(full.slice(0, full.lastIndexOf("/")));
      // Written whole under another name and renamed: the program never reads half a file.
      fs.writeFile(full + ".part", bytes);
      fs.rename(full + ".part", full);
      landed[path] = true;
    }
    function fail(path, why) {
      failed = "The game could not download " + path + " (" + why + "): reload the page to try again.";
      showProblem(failed);
    }
    // One file, tried again after 1, 2 and 4 s when the network failed it (not when the
    // server said it has no such file).
    function bring(path, tries) {
      running++;
      // (The asset paths are plain: letters, digits and "/._-", split_assets.py checks.)
      counted("assets/" + path, got, function () { stream.progress(); }).then(function (response) {
        return response.arrayBuffer();
      }).then(function (buffer) {
        running--;
        land(path, new Uint8Array(buffer));
        stream.progress();
        if (++fetched === LATER_ORDER.length) onAllFetched.splice(0).forEach(function (f) { f(); });
        next();
      }, function (e) {
        running--;
        var status = /\((\d{3}) /.exec(e.message);
        if (!status && tries < 3) {
          setTimeout(function () { bring(path, tries + 1); }, 1000 << tries);
        } else {
          fail(path, status ? e.message.replace(/^.*\((.*)\)$/, "$1") : "no answer from the server");
        }
      });
    }
    // Before the program runs only the frame lists come (small; the loading screen waits for
    // them), beside the program's own files; the rest once it runs, three at a time (a large
    // file on a slow line leaves two for the others).
    var early = true;
    function next() {
      if (early) {
        queue.filter(isFrameList).forEach(function (p) {
          queue.splice(queue.indexOf(p), 1);
          bring(p, 0);
        });
        return;
      }
      while (running < PARALLEL && queue.length && !failed && (!only || only.indexOf(queue[0]) >= 0))
        bring(queue.shift(), 0);
    }
    function isFrameList(path) { return /\.plist$/.test(path); }
    return stream;
  }
  var stream = makeStream();
  Module.tfStream = stream;
  Module.onRuntimeInitialized = function () { stream.fsReady(); };

  function loadProgram() {
    var got = {};
    var sizes = Object.assign({}, SIZES);
    if (bringAllFirst) LATER_ORDER.forEach(function (p) { sizes["assets/" + p] = LATER[p][0]; });
    var total = Object.keys(sizes).reduce(function (sum, k) { return sum + sizes[k]; }, 0);
    function progress() {
      if (window.tfProblem || window.tfStarted) return;
      var bytes = Object.keys(got).reduce(function (sum, k) { return sum + got[k]; }, 0);
      if (bringAllFirst) bytes += stream.bytesIn();
      var text = "Loading\u2026 " + (bytes / MB).toFixed(1) + " MB";
      if (total) {
        text += " of " + (total / MB).toFixed(1) + " MB, " + Math.min(100, Math.floor(100 * bytes / total)) + " %";
      }
      showProgress(text, total ? bytes / total : 0);
      window.tfProgress = { bytes: bytes, total: total };
    }
    progress();
    stream.progress = progress;
    var compiled = counted("twelvefists.wasm", got, progress).then(function (response) {
      return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                                          : response.arrayBuffer().then(WebAssembly.compile);
    });
    var data = counted("twelvefists.data", got, progress).then(function (response) { return response.arrayBuffer(); });
    // The script is small: fetched meanwhile and run as it came, so no round trip is left.
    var script = counted("twelvefists.js", got, progress).then(function (response) { return response.text(); });
    var waits = [compiled, data, script];
    stream.early();
    if (bringAllFirst) {
      stream.start();
      waits.push(new Promise(function (resolve) { stream.whenAllFetched(resolve); }));
    }
    Promise.all(waits).then(function (all) {
      Module.getPreloadedPackage = function (name) {
        if (name !== "twelvefists.data") return null;
        var buffer = all[1];
        all[1] = null;  // handed over once; the runtime copies the files out of it
        return buffer;
      };
      Module.instantiateWasm = function (imports, receive) {
        WebAssembly.instantiate(all[0], imports).then(function (instance) { receive(instance, all[0]); },
          function (e) { showProblem("The game could not start: " + e.message); });
        return {};
      };
      var tag = document.createElement("script");
      tag.textContent = all[2] + "\n//# sourceURL=twelvefists.js";
      document.body.appendChild(tag);
      window.tfStarted = true;
      addIcons();
      // The rest comes while the player is on the menu; the offline cache is filled once it
      // is all in, so that it never competes with the game's own download.
      if (!bringAllFirst) stream.start();
      stream.whenAllFetched(keepOffline);
    }).catch(function (e) { showProblem("The game could not start: " + e.message); });
  }

  // The page's icon and its manifest (whose icons the browser fetches at once) are named once
  // the program is in: on a slow line their bytes would delay it.
  function addIcons() {
    [["manifest", "manifest.webmanifest"], ["icon", "icons/icon-192.png"],
     ["apple-touch-icon", "icons/icon-192.png"]].forEach(function (l) {
      var link = document.createElement("link");
      link.rel = l[0];
      link.href = l[1];
      if (l[0] === "icon") link.type = "image/png";
      document.head.appendChild(link);
    });
  }

  // The offline cache is filled once the page has what it needs, so that on a first visit it
  // never competes with the game's own download (its requests then find the files unchanged).
  function keepOffline() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("twelvefists: no offline cache: " + e);
    });
  }

  if (query.problem) showProblem(query.problem);
  else loadProgram();
})();
