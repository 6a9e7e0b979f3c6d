#!/usr/bin/env python3
"""Timing audit of the capture against a flash-and-beep broadcast made by ffmpeg.

    timing_audit.py HARVEXCAP [--seconds 30] [--frames-per-pes 4] [--audio mp2|ac3]

Makes a TS (MPEG-2 video that flashes white once a second, audio that beeps at the same
instants, several audio frames per PES), serves it on loopback as the receiver's stream server
does, records it as a program stream and as elementary streams, and prints per mode: audio frames
whose timestamp is not the source's, and the A/V offset of each flash against the source's own.
"""
import argparse
import array
import os
import socket
import subprocess
import sys
import tempfile
import threading

VIDEO_PID, AUDIO_PID = 0x65, 0x66


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def make_source(path, seconds, frames_per_pes, audio):
    frame_bytes = 576 if audio == "mp2" else 1024  # 192 kbit/s MP2, 256 kbit/s AC3 at 48 kHz
    codec = ["-c:a", "mp2", "-b:a", "192k"] if audio == "mp2" else ["-c:a", "ac3", "-b:a", "256k"]
    run("ffmpeg", "-v", "error", "-y",
        "-f", "lavfi", "-i",
        f"color=black:s=352x288:r=25:d={seconds},"
        "drawbox=w=iw:h=ih:color=white:t=fill:enable='eq(mod(n\\,25)\\,0)'",
        "-f", "lavfi", "-i",
        f"aevalsrc='if(lt(mod(t\\,1)\\,0.04)\\,0.5*sin(2*PI*1000*t)\\,0)':s=48000:d={seconds}",
        "-c:v", "mpeg2video", "-b:v", "2M", "-g", "12", "-bf", "2", *codec,
        "-f", "mpegts", "-streamid", f"0:{VIDEO_PID}", "-streamid", f"1:{AUDIO_PID}",
        "-pes_payload_size", str(frame_bytes * frames_per_pes), path)


def serve(ts_path):
    """The receiver's stream server (port 31339) on a free loopback address: sends the asked
    PIDs' packets as fast as they are taken, then closes."""
    data = open(ts_path, "rb").read()
    server = socket.socket()
    for host in range(150, 250):
        try:
            server.bind((f"127.0.0.{host}", 31339))
            break
        except OSError:
            continue
    server.listen(4)

    def loop():
        while True:
            try:
                client, _ = server.accept()
            except OSError:
                return
            request = client.recv(4096).decode()
            pids = {int(p, 16) for p in request.split()[1].strip("/").split(",")}
            packets = [data[i:i + 188] for i in range(0, len(data), 188)]
            client.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + b"".join(
                p for p in packets if ((p[1] & 0x1F) << 8 | p[2]) in pids))
            client.close()

    threading.Thread(target=loop, daemon=True).start()
    return server


def frame_times(path, kind):
    out = run("ffprobe", "-v", "error", "-select_streams", kind, "-show_entries",
              "frame=pts_time", "-of", "csv=p=0", path)
    return [float(line.split(",")[0]) for line in out.split() if line.split(",")[0] not in ("", "N/A")]


def flashes(path, by_index=False):
    """Presentation times of the white pictures; by_index: as a player shows a file without
    timestamps, the first picture at 0 and each after it one frame later."""
    out = subprocess.run(["ffmpeg", "-v", "error", "-copyts", "-i", path, "-map", "0:v",
                          "-fps_mode", "passthrough", "-vf",
                          "signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG:file=-",
                          "-f", "null", "-"], check=True, capture_output=True, text=True).stdout
    times, time = [], None
    for line in out.splitlines():
        if "pts_time:" in line:
            fields = dict(f.split(":") for f in line.split() if ":" in f)
            time = int(fields["frame"]) * 0.04 if by_index else float(fields["pts_time"])
        elif "YAVG=" in line and float(line.split("=")[1]) > 128:
            times.append(time)
    return times


def beeps(path):
    """Beep onsets to the sample, on the file's own timeline (gaps and overlaps as a player
    resolves them by the timestamps)."""
    pcm = subprocess.run(["ffmpeg", "-v", "error", "-copyts", "-i", path, "-map", "0:a", "-af",
                          "aresample=async=1:first_pts=0", "-ac", "1", "-ar", "48000", "-f",
                          "f32le", "-"], check=True, capture_output=True).stdout
    samples = array.array("f")
    samples.frombytes(pcm[:len(pcm) // 4 * 4])
    onsets, quiet = [], 0
    for i, value in enumerate(samples):
        if abs(value) > 0.05:
            if quiet > 4800:
                onsets.append(i / 48000)
            quiet = 0
        else:
            quiet += 1
    return onsets


def offsets(video_path, audio_path, elementary=False):
    """Beep minus flash, per flash that has a beep within half a second."""
    result = []
    audio = beeps(audio_path)
    for flash in flashes(video_path, elementary):
        near = [b for b in audio if abs(b - flash) < 0.5]
        if near:
            result.append(near[0] - flash)
    return result


def audio_pes(path):
    """(payload bytes, [(offset in payload, PTS)]) of the audio stream of a program stream."""
    data = open(path, "rb").read()
    payload, stamps, at = bytearray(), [], 0
    while at + 6 <= len(data):
        if data[at:at + 3] != b"\0\0\1":
            at += 1
            continue
        code = data[at + 3]
        if code == 0xBA:
            at += 14 + (data[at + 13] & 7)
            continue
        length = data[at + 4] << 8 | data[at + 5]
        if code in (0xC0, 0xBD):
            header = at + 9 + data[at + 8]
            if code == 0xBD:
                header += 4  # sub-stream id, frame count, first access unit
            if data[at + 7] & 0x80:
                p = data[at + 9:at + 14]
                pts = ((p[0] >> 1) & 7) << 30 | p[1] << 22 | (p[2] >> 1) << 15 | p[3] << 7 | p[4] >> 1
                stamps.append((len(payload), pts))
            payload += data[header:at + 6 + length]
        at += 6 + length
    return bytes(payload), stamps


def frame_starts(payload):
    """Offsets of the MP2 or AC3 frames, from their headers."""
    starts, at = [], 0
    while at + 5 <= len(payload):
        if payload[at] == 0x0B and payload[at + 1] == 0x77:
            code = payload[at + 4] & 0x3F
            size = 2 * [64, 64, 80, 80, 96, 96, 112, 112, 128, 128, 160, 160, 192, 192, 224, 224,
                        256, 256, 320, 320, 384, 384, 448, 448, 512, 512, 640, 640, 768, 768, 896,
                        896, 1024, 1024, 1152, 1152, 1280, 1280][code]
        elif payload[at] == 0xFF and payload[at + 1] & 0xE0 == 0xE0:
            rate = [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384][payload[at + 2] >> 4]
            size = 144 * rate * 1000 // 48000 + (payload[at + 2] >> 1 & 1)
        else:
            at += 1
            continue
        starts.append(at)
        at += size
    return starts


def wrong_audio_timestamps(path, frame_ticks):
    """PES timestamps that are not the time of the first frame starting in their PES: the frame
    times are the common line through all of them."""
    payload, stamps = audio_pes(path)
    starts = frame_starts(payload)
    placed = []
    for offset, pts in stamps:
        index = next((i for i, s in enumerate(starts) if s >= offset), None)
        if index is not None:
            placed.append(pts - index * frame_ticks)
    line = max(set(placed), key=placed.count)
    worst = max(abs(p - line) for p in placed) / 90
    return sum(1 for p in placed if abs(p - line) > 1), len(placed), worst


def record(harvexcap, address, args, seconds):
    subprocess.run([harvexcap, "--address", address, "--video-pid", str(VIDEO_PID),
                    "--audio-pids", str(AUDIO_PID), "--retry", "600000", "--seconds", str(seconds),
                    *args], check=True, capture_output=True, text=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("harvexcap")
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--frames-per-pes", type=int, default=4)
    parser.add_argument("--audio", default="mp2", choices=["mp2", "ac3"])
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.ts")
        make_source(source, options.seconds, options.frames_per_pes, options.audio)
        base = offsets(source, source)
        print(f"source: {len(frame_times(source, 'a'))} audio frames, flash-to-beep "
              f"{sum(base) / len(base) * 1000:.2f} ms")
        server = serve(source)
        address = server.getsockname()[0]
        ps = os.path.join(folder, "Film.m2p")
        record(options.harvexcap, address, ["--ps", ps], 6)
        part = os.path.join(folder, "Film[01].m2p")
        wrong, total, worst = wrong_audio_timestamps(part, 2160 if options.audio == "mp2" else 2880)
        print(f"program stream: a player that reads the PES timestamps as the standard says is "
              f"off by up to {worst:.1f} ms")
        report("program stream", wrong, total, offsets(part, part), base)
        video, audio = os.path.join(folder, "Film.m2v"), os.path.join(folder, "Film.m2a")
        record(options.harvexcap, address, ["--es", f"{video},{audio}"], 6)
        report("elementary streams", None, None, offsets(video, audio, True), base)
        server.close()


def report(mode, wrong, total, measured, base):
    reference = sum(base) / len(base)
    moved = [(m - reference) * 1000 for m in measured]
    counts = f"{wrong} of {total} audio timestamps wrong, " if wrong is not None else ""
    print(f"{mode}: {counts}A/V offset against the source over {len(moved)} flashes: "
          f"min {min(moved):+.2f} ms, max {max(moved):+.2f} ms")


if __name__ == "__main__":
    main()
