// Telling a service manager that a service is ready.
#pragma once

// Sends "READY=1" to the socket named by NOTIFY_SOCKET, as systemd asks of a
// service started with Type=notify, so that what depends on the service
// starts only once it serves. True when sent, or when no service manager
// asked for it (the variable is unset); false when it could not be sent.
bool NotifyServiceReady();
