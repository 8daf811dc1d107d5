"""ssip_server.py -- a small speech server of the tests' own: it answers SSIP, speech-dispatcher's
line protocol, on a Unix socket and records what its clients ask to be said, speaking nothing.

Every command is answered with success (2xx); SPEAK takes the text that follows up to the line
holding a single dot (a line that starts with a dot has it doubled) and records it with the
language last set and whether a CANCEL came before it.
"""
import os
import socket
import threading


class Said:
    def __init__(self, text, language, cancelled):
        self.text = text
        self.language = language
        self.cancelled = cancelled  # a CANCEL came since the text before

    def __repr__(self):
        return "%s%s: %s" % (self.language, " (after a cancel)" if self.cancelled else "", self.text)


class SsipServer:
    def __init__(self, path):
        self.path = path
        self.said = []
        self.commands = []
        self.lock = threading.Lock()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path):
            os.remove(path)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(path)
        self.sock.listen(4)
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                client, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self.talk, args=(client,), daemon=True).start()

    def talk(self, client):
        buffered = b""
        language = None
        cancelled = False
        message = 0
        receiving = None  # the lines of a text being received
        with client:
            while True:
                try:
                    data = client.recv(4096)
                except OSError:
                    return
                if not data:
                    return
                buffered += data
                while b"\r\n" in buffered:
                    line, buffered = buffered.split(b"\r\n", 1)
                    text = line.decode("utf-8", "replace")
                    if receiving is not None:
                        if text == ".":
                            message += 1
                            with self.lock:
                                self.said.append(Said("\n".join(receiving), language, cancelled))
                            cancelled = False
                            receiving = None
                            client.sendall(b"225-%d\r\n225 OK MESSAGE QUEUED\r\n" % message)
                        else:
                            receiving.append(text[1:] if text.startswith("..") else text)
                        continue
                    with self.lock:
                        self.commands.append(text)
                    words = text.split()
                    verb = words[0].upper() if words else ""
                    if verb == "SPEAK":
                        receiving = []
                        client.sendall(b"230 OK RECEIVING DATA\r\n")
                    elif verb == "SET" and len(words) >= 4 and words[2].upper() == "LANGUAGE":
                        language = words[3]
                        client.sendall(b"201 OK LANGUAGE SET\r\n")
                    elif verb == "CANCEL":
                        cancelled = True
                        client.sendall(b"210 OK CANCELED\r\n")
                    elif verb == "QUIT":
                        client.sendall(b"231 HAPPY HACKING\r\n")
                        return
                    else:
                        client.sendall(b"200 OK\r\n")

    def texts(self):
        with self.lock:
            return list(self.said)

    def close(self):
        self.sock.close()
        if os.path.exists(self.path):
            os.remove(self.path)
