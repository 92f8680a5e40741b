// The page's glue: the game's options from the address's query, the console as its output,
// the first touch unlocking sound and asking for the full screen, and the offline cache.
(function () {
  "use strict";

  // "?--trace=-&--seed=3" or "?--trace&-&--seed&3": each part is one argument, and a part
  // with "=" two.
  function argumentsFromQuery(query) {
    var args = [];
    var decode = function (s) { return decodeURIComponent(s.replace(/\+/g, " ")); };
    query.replace(/^\?/, "").split("&").forEach(function (part) {
      if (!part) return;
      var eq = part.indexOf("=");
      if (eq > 0) {
        args.push(decode(part.slice(0, eq)), decode(part.slice(eq + 1)));
      } else {
        args.push(decode(part));
      }
    });
    return args;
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
  var status = document.getElementById("status");

  // A shared match: "#replay=..." in the address plays it back (the game reads it strictly).
  var gameArguments = argumentsFromQuery(location.search);
  var watching = location.hash.indexOf("#replay=") === 0;
  if (watching) gameArguments.push("--replay", location.hash);

  window.Module = {
    arguments: gameArguments,
    canvas: canvas,
    // One line each, so a trace written to "-" reads as JSON lines in the console.
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    setStatus: function (text) { status.textContent = text ? "Loading\u2026" : ""; },
    tfEnded: function (code) {
      window.tfExitStatus = code;
      status.textContent = code ? "The game stopped (status " + code + ")" : "";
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
  window.addEventListener("error", function () { status.textContent = "The game could not start"; });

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

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function (e) {
        console.warn("twelvefists: no offline cache: " + e);
      });
    });
  }
})();
