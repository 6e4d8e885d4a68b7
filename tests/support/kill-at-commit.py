#!/usr/bin/python3
# Stands between a mail client and its POP3 server and kills the client
# with SIGKILL (its whole process group) the moment its QUIT arrives,
# before the server sees it: the end of a program between its last step
# and its commit. Prints "killed" when it did that, "no commit" when the
# client ended first.
#
#   kill-at-commit.py LISTEN_PORT SERVER_PORT COMMAND [ARGS...]
import os, select, signal, socket, subprocess, sys

listen_port, server_port = int(sys.argv[1]), int(sys.argv[2])
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(('127.0.0.1', listen_port))
listener.listen(1)
child = subprocess.Popen(sys.argv[3:], start_new_session=True)
listener.settimeout(60)
try:
    client, _ = listener.accept()
except socket.timeout:
    child.kill()
    sys.exit('no connection')
server = socket.create_connection(('127.0.0.1', server_port))
pending = b''
killed = False
while not killed:
    ready, _, _ = select.select([client, server], [], [], 60)
    if not ready:
        break
    if server in ready:
        data = server.recv(65536)
        if not data:
            break
        client.sendall(data)
    if client in ready:
        data = client.recv(65536)
        if not data:
            break
        pending += data
        while b'\r\n' in pending:
            line, pending = pending.split(b'\r\n', 1)
            if line.strip().lower() == b'quit':
                os.killpg(child.pid, signal.SIGKILL)
                killed = True
                break
            server.sendall(line + b'\r\n')
# The server sees the connection end without QUIT.
server.close()
client.close()
child.wait()
print('killed' if killed else 'no commit', flush=True)
