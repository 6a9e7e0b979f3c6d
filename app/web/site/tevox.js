// Shared by every page: the session, requests with the CSRF token, live updates, and German
// number formats. Every text from Tevox or the receiver is set as text (textContent), never as
// markup.
"use strict";

const Tevox = {
  csrfToken: null,

  setText(id, text) {
    document.getElementById(id).textContent = text;
  },

  // The session of this browser; a client that is not logged in goes to the login page.
  async session() {
    const answer = await fetch("/api/session", { credentials: "same-origin" });
    const state = await answer.json();
    if (!state.loggedIn) {
      location.assign("/anmelden");
      return false;
    }
    Tevox.csrfToken = state.csrfToken;
    const logout = document.getElementById("logout");
    if (logout && !state.thisMachine) {
      logout.hidden = false;
      logout.addEventListener("click", async () => {
        await Tevox.post("/api/logout", {});
        location.assign("/anmelden");
      });
    }
    return true;
  },

  async post(path, body) {
    const headers = { "Content-Type": "application/json" };
    if (Tevox.csrfToken) headers["X-CSRF-Token"] = Tevox.csrfToken;
    const answer = await fetch(path, {
      method: "POST", credentials: "same-origin", headers, body: JSON.stringify(body),
    });
    return { ok: answer.ok, status: answer.status, body: await answer.json() };
  },

  async getJson(path) {
    const answer = await fetch(path, { credentials: "same-origin" });
    if (answer.status === 401) location.assign("/anmelden");
    return answer.json();
  },

  // Live updates: handlers by event name, each given the event's JSON. The browser reconnects
  // by itself; meanwhile the page says so.
  listen(handlers) {
    const source = new EventSource("/api/events");
    const note = document.getElementById("connection");
    source.addEventListener("open", () => { note.hidden = true; });
    source.addEventListener("error", () => {
      note.textContent = "Keine Verbindung zu Tevox – neuer Versuch läuft …";
      note.hidden = false;
    });
    for (const [name, handler] of Object.entries(handlers))
      source.addEventListener(name, (event) => handler(JSON.parse(event.data)));
  },

  number(value, digits) {
    return value.toLocaleString("de-DE", { minimumFractionDigits: digits, maximumFractionDigits: digits });
  },

  bytes(count) {
    const units = ["Byte", "kB", "MB", "GB", "TB"];
    let value = count;
    let unit = 0;
    while (value >= 1000 && unit < units.length - 1) { value /= 1000; ++unit; }
    return unit === 0 ? `${count} Byte` : `${Tevox.number(value, 1)} ${units[unit]}`;
  },

  duration(seconds) {
    const h = Math.floor(seconds / 3600);
    const m = Math.floor((seconds % 3600) / 60);
    const s = Math.floor(seconds % 60);
    const two = (n) => String(n).padStart(2, "0");
    return `${h}:${two(m)}:${two(s)}`;
  },

  time(iso) {
    return iso ? new Date(iso).toLocaleString("de-DE") : "";
  },
};
