/* The module's resource version: ZVGetResourceVersion answers it and the version resource
   carries it under "ResourceVersion". Included by the resource script too, so only defines. */
#ifndef TZRAPI_MODULE_RESOURCE_VERSION_H
#define TZRAPI_MODULE_RESOURCE_VERSION_H

#define TZR_RESOURCE_VERSION "Base3.2Res1"

#endif
