// The messages page: the messages box's lines since Tevox started, the newest first, and each
// new one as it arrives.
"use strict";

const Levels = { error: "Fehler", warning: "Warnung", information: "Info" };

function messageItem(message) {
  const item = document.createElement("li");
  item.className = message.level;
  const time = document.createElement("time");
  time.textContent = message.time ? Tevox.time(message.time) : "";
  const level = document.createElement("span");
  level.className = "level";
  level.textContent = Levels[message.level] || message.level;
  const text = document.createElement("span");
  text.className = "text";
  text.textContent = message.text;
  item.append(time, level, text);
  return item;
}

function showMessage(message) {
  document.getElementById("no-messages").hidden = true;
  document.getElementById("messages").prepend(messageItem(message));
}

(async () => {
  if (!(await Tevox.session())) return;
  const answer = await Tevox.getJson("/api/messages");
  for (const message of answer.messages) showMessage(message);
  Tevox.listen({ message: showMessage });
})();
