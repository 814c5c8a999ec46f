Content-Length: 188

{"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"processId": null, "rootUri": "file:///tmp/fuzz", "capabilities": {}, "initializationOptions": {"startFile": "quilhtm.ini"}}}Content-Len