#include "platform/jt/jtk_brep.h"

#include "platform/jt/jtk_base.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"

int jtk_bodies_transmit(const std::vector<int>& bodies, std::string* bytes, std::string* reason) {
  if (bodies.size() == 1) {
    const int code = kernel_transmit_bytes(bodies[0], bytes);
    if (code == 0) return Jtk_OK;
    *reason = "the kernel refused to transmit body " + std::to_string(bodies[0]) + " (" + std::to_string(code) + ")";
    return JTK_E_TESSELLATION;
  }
  const int assembly_class = KERNEL_ASSEMBLY_CLASS, instance_type = KERNEL_INSTANCE_TYPE, none = 0;
  int assembly = 0, ifail = -1;
  CREASS(&assembly_class, &assembly, &ifail);
  if (ifail != 0) {
    *reason = "the kernel made no assembly for the bodies (" + std::to_string(ifail) + ")";
    return JTK_E_TESSELLATION;
  }
  int code = 0;
  for (int body : bodies) {
    int instance = 0;
    CREINS(&assembly, &body, &none, &instance_type, &instance, &ifail);
    if (ifail != 0) {
      code = ifail;
      *reason = "the kernel refused body " + std::to_string(body) + " in an assembly (" + std::to_string(ifail) + ")";
      break;
    }
  }
  if (code == 0) {
    code = kernel_transmit_bytes(assembly, bytes);
    if (code != 0) *reason = "the kernel refused to transmit the bodies (" + std::to_string(code) + ")";
  }
  DELENT(&assembly, &ifail);
  return code == 0 ? Jtk_OK : JTK_E_TESSELLATION;
}
