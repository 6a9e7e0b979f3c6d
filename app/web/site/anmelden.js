// The login page: one password; Tevox slows down guessing after a few wrong ones.
"use strict";

document.getElementById("login").addEventListener("submit", async (event) => {
  event.preventDefault();
  const error = document.getElementById("login-error");
  const answer = await Tevox.post("/api/login", { password: document.getElementById("password").value });
  if (answer.ok) {
    location.assign("/");
    return;
  }
  error.textContent = answer.body.error;
  error.hidden = false;
});
