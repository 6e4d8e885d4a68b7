#!/usr/bin/python3
"""Looks into the private keyring of tests/support/with-keyring as a keyring manager would, and
changes it as a person or another program could.

  keyring-entries.py list                      one JSON line an entry: label, attributes, secret (hex)
  keyring-entries.py store LABEL HEX K=V...    an entry as given, in the default collection
                                               (HEX - reads it from standard input)
  keyring-entries.py lock                      locks the default collection
"""
import json, sys
import dbus

bus = dbus.SessionBus()
service_object = bus.get_object('org.freedesktop.secrets', '/org/freedesktop/secrets')
service = dbus.Interface(service_object, 'org.freedesktop.Secret.Service')
_, session = service.OpenSession('plain', dbus.String('', variant_level=1))
default = dbus.ObjectPath('/org/freedesktop/secrets/aliases/default')
command = sys.argv[1]

if command == 'list':
    unlocked, _ = service.SearchItems(dbus.Dictionary({}, signature='ss'))
    for path in unlocked:
        item = bus.get_object('org.freedesktop.secrets', path)
        properties = dbus.Interface(item, 'org.freedesktop.DBus.Properties')
        secret = dbus.Interface(item, 'org.freedesktop.Secret.Item').GetSecret(session)
        print(json.dumps({
            'label': str(properties.Get('org.freedesktop.Secret.Item', 'Label')),
            'attributes': {str(k): str(v) for k, v in
                           properties.Get('org.freedesktop.Secret.Item', 'Attributes').items()},
            'secret': bytes(secret[2]).hex()}))
elif command == 'store':
    label, secret = sys.argv[2], bytes.fromhex(sys.stdin.read() if sys.argv[3] == '-' else sys.argv[3])
    attributes = dict(pair.split('=', 1) for pair in sys.argv[4:])
    collection = dbus.Interface(bus.get_object('org.freedesktop.secrets', default),
                                'org.freedesktop.Secret.Collection')
    collection.CreateItem(
        {'org.freedesktop.Secret.Item.Label': label,
         'org.freedesktop.Secret.Item.Attributes': dbus.Dictionary(attributes, signature='ss')},
        (session, dbus.ByteArray(b''), dbus.ByteArray(secret), 'text/plain'), False)
elif command == 'lock':
    service.Lock([default])
else:
    sys.exit(__doc__)
