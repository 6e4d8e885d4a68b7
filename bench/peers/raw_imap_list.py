# The raw limit of an IMAP listing: LOGIN, EXAMINE and one
# UID FETCH 1:* (RFC822.SIZE) sent at once, read to the tagged OK.
# usage: PORT COUNT (the listing must hold COUNT messages)
import socket, sys
port, count = int(sys.argv[1]), int(sys.argv[2])
s = socket.create_connection(('127.0.0.1', port)); f = s.makefile('rb', buffering=1 << 20)
f.readline()
s.sendall(b'a1 LOGIN alice secret\r\na2 EXAMINE INBOX\r\na3 UID FETCH 1:* (RFC822.SIZE)\r\n')
fetched = 0
for line in f:
    if line.startswith(b'a3 '):
        break
    if line.startswith(b'* ') and b' FETCH ' in line:
        fetched += 1
s.sendall(b'a4 LOGOUT\r\n')
sys.exit(0 if fetched == count else 1)
