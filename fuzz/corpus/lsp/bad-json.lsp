Content-Length: 188

{"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"processId": null, "rootUri": "file:///tmp/fuzz", "capabilities": {}, "initializationOptions": {"startFile": "quilhtm.ini"}}}Content-Length: 11

{"jsonrpc":Content-Length: 5

[1,2]Content-Length: 2

42Content-Length: 49

{"jsonrpc": "2.0", "id": 2, "method": "shutdown"}Content-Length: 36

{"jsonrpc": "2.0", "method": "exit"}