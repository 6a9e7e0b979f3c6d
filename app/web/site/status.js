// The status page: the receiver, the running recording with its bit rate over the last five
// minutes, and the free space, as Tevox reports them each second.
"use strict";

const RatePoints = 300;
let rateChart = null;
let chartedStart = null;

function makeChart() {
  return new Chart(document.getElementById("rate-chart"), {
    type: "line",
    data: { labels: [], datasets: [{ label: "Bitrate (Mbit/s)", data: [], borderColor: "#1d5fa7",
      backgroundColor: "rgba(29, 95, 167, 0.15)", fill: true, pointRadius: 0, tension: 0.2 }] },
    options: {
      animation: false, responsive: true, maintainAspectRatio: false,
      scales: { y: { beginAtZero: true, title: { display: true, text: "Mbit/s" } },
                x: { ticks: { maxTicksLimit: 6 } } },
      plugins: { legend: { display: false } },
    },
  });
}

function addRate(elapsedSeconds, bitsPerSecond) {
  rateChart.data.labels.push(Tevox.duration(elapsedSeconds));
  rateChart.data.datasets[0].data.push(bitsPerSecond / 1e6);
  if (rateChart.data.labels.length > RatePoints) {
    rateChart.data.labels.shift();
    rateChart.data.datasets[0].data.shift();
  }
}

// A new recording starts a new graph; the first status brings the rates so far ("rates").
function showRate(recording) {
  if (recording.start !== chartedStart) {
    chartedStart = recording.start;
    rateChart.data.labels = [];
    rateChart.data.datasets[0].data = [];
    for (const [elapsed, rate] of recording.rates || []) addRate(elapsed, rate);
  }
  if (!recording.rates) addRate(recording.elapsedSeconds, recording.bitsPerSecond);
  rateChart.update();
}

function showThreads(threads) {
  const body = document.getElementById("threads");
  const rows = threads.map((thread) => {
    const row = document.createElement("tr");
    for (const text of [thread.name, thread.state]) {
      const cell = document.createElement("td");
      cell.textContent = text;
      row.append(cell);
    }
    return row;
  });
  body.replaceChildren(...rows);
}

function showStatus(status) {
  const receiver = status.receiver;
  Tevox.setText("receiver-address", receiver.address || "nicht eingestellt");
  Tevox.setText("receiver-state", receiver.state);
  Tevox.setText("receiver-version", receiver.version || "–");
  Tevox.setText("receiver-httpd", receiver.httpdVersion || "–");

  const recording = status.recording;
  document.getElementById("no-recording").hidden = recording !== null;
  document.getElementById("recording").hidden = recording === null;
  if (recording) {
    Tevox.setText("recording-title", recording.title);
    Tevox.setText("recording-channel", recording.channel);
    Tevox.setText("recording-start", Tevox.time(recording.start));
    Tevox.setText("recording-elapsed", Tevox.duration(recording.elapsedSeconds));
    Tevox.setText("recording-size", Tevox.bytes(recording.bytes));
    Tevox.setText("recording-rate", `${Tevox.number(recording.bitsPerSecond / 1e6, 2)} Mbit/s`);
    showThreads(recording.threads);
    showRate(recording);
  }
  Tevox.setText("free-space", status.freeSpace.text || "unbekannt");
}

(async () => {
  if (!(await Tevox.session())) return;
  rateChart = makeChart();
  showStatus(await Tevox.getJson("/api/status"));
  Tevox.listen({ status: showStatus });
})();
